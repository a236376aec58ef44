/*
 * Holds the disc-error texts and finds one line of them from a language, an error code and a line
 * number. DiscErrorTable picks the language's array, and DiscErrorLine turns code and line into an
 * index into it. The arrays share one flat layout, so an index means the same code and line in
 * each.
 */
#include "game/core/DiscErrorStrings.h"

// One literal per language serves as the first line for codes 1, 2 and 3, so a rewording here
// changes all three.
#define QDRWZ_INSERT_US "Please insert the Quellan Game Disc."
#define QDRWZ_INSERT_F "Veuillez ins\xe9rer le disque de jeu Quellan."
#define QDRWZ_INSERT_D "Bitte lege die Quellan-Disc ein."

// A missing comma would join two entries, move the later ones up and leave a null pointer at the
// end.
const char* const g_discStringsUS[DISCERROR_TABLESIZE] = {
    QDRWZ_INSERT_US,
    "Press the Eject Button to open the disc slot.",
    "",
    QDRWZ_INSERT_US,
    "Press the Eject Button to open the disc slot.",
    "",
    QDRWZ_INSERT_US,
    "Press the Eject Button to open the disc slot.",
    "",
    "The Game Disc could not be read. Please read the",
    "Wii operations manual for more information.",
    "",
    "An error has occurred. Press the Eject Button, remove",
    "the Game Disc, and turn the power OFF. Please read",
    "the Wii operations manual for more information.",
};

// A hex escape takes in every hex digit that follows it, so before a letter from a to f the octal
// form is used, which ends after three digits.
const char* const g_discStringsF[DISCERROR_TABLESIZE] = {
    QDRWZ_INSERT_F,
    "Appuyez sur le bouton EJECT pour ouvrir la fente.",
    "",
    QDRWZ_INSERT_F,
    "Appuyez sur le bouton EJECT pour ouvrir la fente.",
    "",
    QDRWZ_INSERT_F,
    "Appuyez sur le bouton EJECT pour ouvrir la fente.",
    "",
    "La lecture du disque a \351chou\xe9. Se r\351f\xe9rer au mode",
    "d'emploi Wii pour plus de d\xe9tails.",
    "",
    "Une erreur est survenue. Appuyer sur le bouton EJECT,",
    "retirer le disque et \xe9teindre la console. Se r\351f\xe9rer",
    "au mode d'emploi Wii pour plus de d\xe9tails.",
};

// Code 4 uses all three of its lines here, so code 5 follows at entry 12 without a gap.
const char* const g_discStringsD[DISCERROR_TABLESIZE] = {
    QDRWZ_INSERT_D,
    "Dr\374cke den Ausgabeknopf, um den Disc-Schlitz zu \366ffnen.",
    "",
    QDRWZ_INSERT_D,
    "Dr\374cke den Ausgabeknopf, um den Disc-Schlitz zu \366ffnen.",
    "",
    QDRWZ_INSERT_D,
    "Dr\374cke den Ausgabeknopf, um den Disc-Schlitz zu \366ffnen.",
    "",
    "Diese Disc kann nicht gelesen werden.",
    "Bitte lies die Wii-Bedienungsanleitung,",
    "um weitere Informationen zu erhalten.",
    "Ein Fehler ist aufgetreten. Dr\374cke den Ausgabeknopf, entnimm die Disc",
    "und schalte die Wii-Konsole aus. Bitte lies die Wii-Bedienungsanleitung,",
    "um weitere Informationen zu erhalten.",
};

// Worded for this console, as the English, French and German tables are.
const char* const g_discStringsNL[DISCERROR_TABLESIZE] = {
    "De disc-sleuf is open. Sluit de disc-sleuf als",
    "je verder wilt spelen.",
    "",
    "Plaats de Quellan-disc in de Wii.",
    "Druk op de EJECT-knop om de disc-sleuf te openen.",
    "",
    "Plaats de Quellan-disc in de Wii.",
    "Druk op de EJECT-knop om de disc-sleuf te openen.",
    "",
    "De disc kon niet worden gelezen. Lees de handleiding",
    "van de Wii voor meer informatie.",
    "",
    "Er is een fout opgetreden. Druk op de EJECT-knop, verwijder",
    "de disc en zet de Wii uit. Raadpleeg de handleiding van de",
    "Wii voor verdere instructies.",
};

// All fifteen entries are written out, because a shorter list would leave null pointers at the end
// for DiscErrorLine to return.
#define QDRWZ_EMPTY_TABLE {"", "", "", "", "", "", "", "", "", "", "", "", "", "", ""}
const char* const g_discStringsE[DISCERROR_TABLESIZE] = QDRWZ_EMPTY_TABLE;
const char* const g_discStringsIT[DISCERROR_TABLESIZE] = QDRWZ_EMPTY_TABLE;
const char* const g_discStringsSW[DISCERROR_TABLESIZE] = QDRWZ_EMPTY_TABLE;
const char* const g_discStringsDK[DISCERROR_TABLESIZE] = QDRWZ_EMPTY_TABLE;
const char* const g_discStringsKR[DISCERROR_TABLESIZE] = QDRWZ_EMPTY_TABLE;
const char* const g_discStringsJP[DISCERROR_TABLESIZE] = QDRWZ_EMPTY_TABLE;

const char* const* DiscErrorTable(EBLanguageID language) {
  switch (language) {
    case BLANGUAGE_FRENCH: return g_discStringsF;
    case BLANGUAGE_GERMAN: return g_discStringsD;
    case BLANGUAGE_SPANISH: return g_discStringsE;
    case BLANGUAGE_ITALIAN: return g_discStringsIT;
    case BLANGUAGE_DUTCH: return g_discStringsNL;
    case BLANGUAGE_SWEDISH: return g_discStringsSW;
    case BLANGUAGE_DANISH: return g_discStringsDK;
    case BLANGUAGE_JAPANESE: return g_discStringsJP;
    case BLANGUAGE_KOREAN: return g_discStringsKR;
    // Values without a case end here, so the result is never null.
    default: return g_discStringsUS;
  }
}

const char* DiscErrorLine(const char* const* table, int code, int line) {
  if (!table || code < 1 || code > DISCERROR_TABLESIZE / DISCERROR_LINES || line < 0 || line >= DISCERROR_LINES)
    return "";
  return table[DISCERROR_LINES * (code - 1) + line];
}
