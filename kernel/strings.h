// The kernel's 8-bit and 16-bit (UTF-16) string routines, and its own printf
// engine that writes 16-bit text for the fonts.
#pragma once
#include <cstdarg>

/// Compares signed bytes: the first n characters when n > 0, else up to the terminator; -1, 0 or 1.
int bkStringCompare(const char* a, const char* b, int n);
/// Formats into buffer, storing at most size - 1 characters and always a terminator (size > 0);
/// returns the characters stored, 0 when formatting produced nothing or failed.
int bkStringNPrintf(char* buffer, unsigned int size, const char* format, ...) __attribute__((format(printf, 3, 4)));

/// Widens each byte to one code unit (zero-extended), terminator included.
void bkString8to16(unsigned short* dst, const unsigned char* src);
/// Widens at most n units including the terminator, each byte sign-extended; dst[n - 1] is 0; n = 0 writes nothing.
void bkString8to16Safe(unsigned short* dst, const char* src, int n);
/// Keeps the low byte of each code unit, terminator included.
void bkString16to8(char* dst, const unsigned short* src);
/// As bkString16to8 with at most n bytes; dst[n - 1] is 0; n = 0 writes nothing.
void bkString16to8Safe(char* dst, const unsigned short* src, int n);
/// Code units before the terminator.
int bkStringLength16(const unsigned short* s);
/// Copies including the terminator.
void bkStringCopy16(unsigned short* dst, const unsigned short* src);
/// Copies at most n units; dst[n - 1] is 0; n = 0 writes nothing.
void bkStringCopy16Safe(unsigned short* dst, const unsigned short* src, int n);
/// Compares unsigned code units: at most n when n > 0, else up to the terminator; -1, 0 or 1.
int bkStringCompare16(const unsigned short* a, const unsigned short* b, int n);

/// Formats a 16-bit format into 16-bit text; the units written (no terminator), 0 on an unknown conversion.
int bkStringVSprintf16(unsigned short* out, const unsigned short* format, va_list args);
/// Formats an 8-bit format into 16-bit text; the units written (no terminator), 0 on an unknown conversion.
int bkStringVSprintf16(unsigned short* out, const char* format, va_list args);
int bkStringSprintf16(unsigned short* out, const unsigned short* format, ...);
int bkStringSprintf16(unsigned short* out, const char* format, ...);
/// As bkStringSprintf16, writing at most size - 1 units and the terminator.
int bkStringNSprintf16(unsigned short* out, unsigned int size, const unsigned short* format, ...);
int bkStringNSprintf16(unsigned short* out, unsigned int size, const char* format, ...);
/// Bounded forms of the two va_list formatters (size as for bkStringNSprintf16).
int bkStringVNSprintf16(unsigned short* out, unsigned int size, const unsigned short* format, va_list args);
int bkStringVNSprintf16(unsigned short* out, unsigned int size, const char* format, va_list args);

/// Writes one conversion of the given kind (1-11) and takes its argument from args; returns the position
/// after the text, or NULL (with a terminator written at out) for kind 0 or a kind above 11.
unsigned short* bStringPrintFormat(unsigned short* out, int kind, int width, int precision, int hasPrecision,
                                   unsigned char pad, unsigned short exponentChar, unsigned char conversion,
                                   va_list& args);
