// The debug console window: a ring of 50 lines of 128 UTF-16 characters that
// the debug log's text is copied into when the kernel starts with init flag
// 0x200, drawn at the end of each scene once it has a font.
#pragma once

struct _TBFont;

constexpr int BCONSOLE_LINES = 50;
constexpr int BCONSOLE_COLUMNS = 128;

class CBConsoleWindow {
 public:
  _TBFont* font = nullptr;
  unsigned short* lines[BCONSOLE_LINES] = {};
  int currentLine = 0, currentColumn = 0;
  int colour[4] = {127, 127, 127, 127};
  int position[4] = {-100, 100, 200, 200};  // x, y (orthographic, y upwards), width, height
  int visible = 1;
  float scale = 1.0f;
  int printing = 0;

  /// The shared buffer formatted text passes through (2048 bytes).
  static char cbuf[2048];

  /// Copies cbuf into the lines: "\n" or a backslash and "n" end a line; lines keep 127 characters.
  void Print();
  /// Draws the lines, oldest first, with the window's font; nothing without a font or lines.
  void Render();
};

extern CBConsoleWindow* consoleWindow;

/// Creates (1) or deletes (0) the console window; nothing when it already is in that state.
void bdEnableConsoleWindow(int on);
/// Formats into the window's lines when it exists and is not already printing (text logged meanwhile is dropped).
void bdConsoleWindowPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// The end of scene's part: draws the window when it exists and is visible.
void bdRenderConsoleWindow();
