// libFuzzer target for the resource-file loader: the input is the file. Each
// input gets a modification time of its own, so the loader's cache never
// answers for the previous one.
#include "platform/sys/sys.h"
#include "platform/uir/uir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string path = ZorvTempPath("fuzz-resource.uir");
    static long long stamp = 0;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return 0;
    size_t done = 0;
    while (done < size) {
        const ssize_t w = write(fd, data + done, size - done);
        if (w <= 0) break;
        done += static_cast<size_t>(w);
    }
    ++stamp;
    const timespec times[2] = {{stamp, 0}, {stamp, 0}};
    futimens(fd, times);
    close(fd);

    std::vector<UirPanel> panels;
    if (UirListPanels(path.c_str(), &panels) >= 0) {
        for (const UirPanel &p : panels) {
            std::shared_ptr<const UirPanel> loaded;
            UirLoadPanel(path.c_str(), p.id, &loaded);
        }
    }
    std::shared_ptr<const UirPanel> first;
    UirLoadPanel(path.c_str(), 1, &first);
    UirCheckFile(path.c_str());
    return 0;
}
