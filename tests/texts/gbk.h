// Whether a UTF-8 text is held by the GBK code page, by glibc's iconv, as the
// texts of every subsystem must be.
#pragma once

#include <iconv.h>

#include <string>
#include <vector>

namespace textstest {

// True when every letter of text has a GBK form; then *gbk (when given)
// receives the GBK bytes.
inline bool FitsGbk(const char *text, std::string *gbk = nullptr)
{
    iconv_t cd = iconv_open("GBK", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    std::string in = text;
    std::vector<char> out(in.size() * 2 + 8);
    char *ip = in.data();
    size_t il = in.size();
    char *op = out.data();
    size_t ol = out.size();
    bool ok = iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1) && il == 0;
    iconv_close(cd);
    if (ok && gbk)
        gbk->assign(out.data(), static_cast<size_t>(op - out.data()));
    return ok;
}

}  // namespace textstest
