// Helpers of the programmer's suites: console capture, private temporary
// folders, outside tools run without a shell, random images and the memory a
// device should hold after them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "flasher/flasher.h"

namespace flashertest {

// Points the programmer's console at memory for its lifetime.
class ConsoleCapture {
public:
    ConsoleCapture();
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture &) = delete;
    ConsoleCapture &operator=(const ConsoleCapture &) = delete;
    std::string text();

private:
    char *buffer_ = nullptr;
    size_t size_ = 0;
    FILE *file_ = nullptr;
    FILE *previous_ = nullptr;
};

// Records the programmer's fixed pauses instead of sleeping, and shortens the
// reply margin, for its lifetime. A pause may instead wait for an event the
// test expects at that point (the action gets the pause's index, counted from
// when the action was set, and its length).
class QuickTiming {
public:
    explicit QuickTiming(int replyMarginMs = 300);
    ~QuickTiming();
    QuickTiming(const QuickTiming &) = delete;
    QuickTiming &operator=(const QuickTiming &) = delete;
    static std::vector<int> pauses();
    static void onPause(std::function<void(size_t index, int ms)> action);

private:
    FlasherTiming previous_;
};

// A folder made with mkdtemp, removed with its files at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    std::string path(const std::string &name) const { return dir_ + "/" + name; }

private:
    std::string dir_;
};

struct ToolResult {
    int status = -1;  // exit status, or -1 when it did not end normally in time
    std::string output;
};
// Runs a program found on PATH (or by path) with its argument vector, output
// captured; gives up after seconds and kills it. An environment, when given,
// is the program's whole environment ("NAME=value" entries).
ToolResult RunTool(const std::vector<std::string> &argv, double seconds = 60,
                   const std::vector<std::string> &environment = {});
// This process's environment with the entries of `set` ("NAME=value") in
// place of their names' own, and without the variables named in `unset`.
std::vector<std::string> EnvironmentWith(const std::vector<std::string> &set,
                                         const std::vector<std::string> &unset = {});

// A random image of n bytes; every fourth byte (the unused top byte of an
// instruction) random as well, so that its loss shows.
std::vector<uint8_t> RandomImage(size_t n, uint32_t seed);
void WriteFile(const std::string &path, const std::vector<uint8_t> &bytes);
void WriteText(const std::string &path, const std::string &text);
std::string ReadText(const std::string &path);

// HEX files of `image` at HEX byte address `byteAddress`, made by objcopy and
// by srec_cat (linear addresses; extra arguments go to its output).
bool ObjcopyHex(const TempDir &dir, const std::vector<uint8_t> &image, uint32_t byteAddress,
                const std::string &hexPath);
bool SrecCatHex(const TempDir &dir, const std::vector<uint8_t> &image, uint32_t byteAddress,
                const std::string &hexPath, const std::vector<std::string> &extra = {});

// One HEX record with its checksum.
std::string HexRecord(unsigned type, unsigned address, const std::vector<uint8_t> &data);

// The program memory an image of instructions at byteAddress puts in a device:
// program address -> instruction (low, middle, high from the file's bytes).
std::map<uint32_t, uint32_t> ExpectedInstructions(const std::vector<uint8_t> &image, uint32_t byteAddress);

// argv for TervaneMain: "tervane" then the words, null-terminated.
class Args {
public:
    explicit Args(std::vector<std::string> words);
    int argc() const { return static_cast<int>(words_.size()); }
    char **argv() { return pointers_.data(); }

private:
    std::vector<std::string> words_;
    std::vector<char *> pointers_;
};

struct MainRun {
    int status;
    std::string console;
};
// TervaneMain with "tervane" and the words, its console captured.
MainRun RunMain(const std::vector<std::string> &words);

// The 16 bytes the main program sends to start the bootloader.
extern const std::vector<uint8_t> kBootloaderEntry;

} // namespace flashertest
