/*
 * Keeps recent log text in a ring of lines and draws it. bdConsoleWindowPrintf formats into the
 * shared cbuf, Print splits that into the lines, and Render walks the ring from the line after the
 * current one. Without line memory lines[0] is null, and both Print and Render then do nothing.
 */
#include "display/console.h"

#include <cstdarg>
#include <cstdio>

#include "display/font.h"
#include "display/view.h"
#include "kernel/debug.h"
#include "kernel/heap.h"

CBConsoleWindow* consoleWindow = nullptr;
char CBConsoleWindow::cbuf[2048];

void CBConsoleWindow::Print() {
  if (!lines[0]) return;
  bool marked = false;
  for (const char* c = cbuf;; ++c) {
    unsigned short* line = lines[currentLine];
    if (*c == 0) {
      // The column is kept, so the next text continues this line and overwrites the terminator.
      line[currentColumn] = 0;
      return;
    }
    // A single backslash is dropped and only marks the next character; of two in a row the second
    // is stored.
    if (*c == '\\' && !marked) {
      marked = true;
      continue;
    }
    if (*c == '\n' || (marked && *c == 'n')) {
      line[currentColumn] = 0;
      currentColumn = 0;
      currentLine = (currentLine + 1) % BCONSOLE_LINES;
    } else if (currentColumn < BCONSOLE_COLUMNS - 1) {
      line[currentColumn++] = static_cast<unsigned short>(static_cast<short>(static_cast<signed char>(*c)));
    }
    marked = false;
  }
}

void CBConsoleWindow::Render() {
  if (!font || !lines[0]) return;
  float y = static_cast<float>(position[1]);
  const float step = font->glyphHeight * scale;
  // With y upwards the lower edge is the top less the height: 100 - 200 = -100.
  const float bottom = static_cast<float>(position[1] - position[3]);
  // The window's position is in screen units, whatever projection the scene left behind.
  bdPushProjectionMode(BDPROJECTION_ORTHO);
  // Oldest line first: the one after the current line, round the ring.
  for (int i = 1; i <= BCONSOLE_LINES && y - step >= bottom; ++i) {
    const unsigned short* line = lines[(currentLine + i) % BCONSOLE_LINES];
    int count = 0;
    while (count < BCONSOLE_COLUMNS && line[count]) ++count;
    // Empty lines take up no height.
    if (count == 0) continue;
    bdPrintFontLite(font, line, count, static_cast<float>(position[0]), y, colour[0], colour[1], colour[2],
                    colour[3], nullptr, nullptr);
    y -= step;
  }
  bdPopProjectionMode();
}

void bdEnableConsoleWindow(int on) {
  if ((consoleWindow != nullptr) == (on != 0)) return;
  if (!on) {
    bkHeapFree(consoleWindow->lines[0]);
    delete consoleWindow;
    consoleWindow = nullptr;
    return;
  }
  consoleWindow = bkNew(BHEAPTAG_NEW_DISPLAY) CBConsoleWindow();
  if (!consoleWindow) return;
  // All lines share one block that starts at lines[0], which is why freeing lines[0] releases them
  // all.
  auto* block = static_cast<unsigned short*>(bkHeapAllocEx(BCONSOLE_LINES * BCONSOLE_COLUMNS * sizeof(unsigned short),
                                                           "File", 0, BHEAPTAG_MALLOC_USER, "ConsoleWindow", 0));
  if (!block) {
    bkPrintf("bdEnableConsoleWindow: OUT OF MEMORY, console window not enabled\n");
    return;
  }
  for (int i = 0; i < BCONSOLE_LINES; ++i) {
    consoleWindow->lines[i] = block + i * BCONSOLE_COLUMNS;
    consoleWindow->lines[i][0] = 0;
  }
}

void bdConsoleWindowPrintf(const char* format, ...) {
  CBConsoleWindow* w = consoleWindow;
  // cbuf is shared, so a nested call would overwrite the text Print is still reading.
  if (!w || w->printing) return;
  w->printing = 1;
  va_list args;
  va_start(args, format);
  std::vsnprintf(CBConsoleWindow::cbuf, sizeof CBConsoleWindow::cbuf, format, args);
  va_end(args);
  w->Print();
  w->printing = 0;
}

void bdRenderConsoleWindow() {
  if (consoleWindow && consoleWindow->visible) consoleWindow->Render();
}
