// Collects what the debug log writes while it lives, for tests that check log lines.
#pragma once
#include <cstdio>
#include <string>

#include "kernel/debug.h"

class LogCapture {
 public:
  LogCapture() : saved(bCurrentDebugStream) {
    stream.name[0] = 0;
    stream.flags = 0;
    stream.file = std::tmpfile();
    bCurrentDebugStream = &stream;
  }
  ~LogCapture() {
    bCurrentDebugStream = saved;
    std::fclose(stream.file);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  /// Everything logged so far.
  std::string Text() {
    std::FILE* f = stream.file;
    std::fflush(f);
    std::rewind(f);
    std::string text;
    for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
    return text;
  }

 private:
  _TBDebugStream stream;
  _TBDebugStream* saved;
};
