/*
 * Formats a line in a local buffer, then writes it to stdout with its newline and flush under one
 * lock.
 */
#include "frontend/uci_io.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {

std::mutex output_lock;

}  // namespace

void UciSend(const char* format, ...) {
    // vsnprintf cuts longer lines at 4095 characters.
    char line[4096];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    const std::lock_guard<std::mutex> hold(output_lock);
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
