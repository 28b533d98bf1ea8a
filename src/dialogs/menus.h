// The modal widgets: numbered and pull-down menus, the number field and dialog,
// the name chooser, the file name field, confirmation, notices and the progress
// message. Each draws over the screen, runs its own key loop and returns; a
// negative x0 or y0 centres it on that axis.
#pragma once
#include <cstdint>
#include "kro.h"

// Draws the picture of `name` inside the inclusive screen rectangle.
using PreviewFunc = void (*)(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const char* name);
// Where a preview function writes a short note (a wall texture's size),
// relative to the preview's top left corner: while a chooser runs, below its
// name field, clear of the list whatever the prompt's length.
extern int16_t PreviewNoteX, PreviewNoteY;

// One menu line in the colour set beforehand; `highlightnum` (from 1) is the
// shortcut letter's position, below 1 greys the line.
void DisplayMenuText(int16_t x0, int16_t y0, int16_t line, const char* text, int16_t highlightnum,
                     Bool shownumbers);
// A numbered menu when `okkeys` is null, else one with shortcut letters. The chosen
// item from 1, or 0 when cancelled.
int16_t DisplayMenuArray(int16_t x0, int16_t y0, const char* menutitle, int16_t numitems, const char* okkeys,
                         const char* const menustr[], const int16_t highlight[]);
// Item texts ended by a null pointer (at most 30).
int16_t DisplayMenu(int16_t x0, int16_t y0, const char* menutitle, ...);
// For each item: text, return value (int), shortcut character (int), shortcut
// position (int, negative greys the item); ended by a null text (at most 30).
// The chosen item's return value, or 0 when cancelled.
int32_t PullDownMenu(int16_t x0, int16_t y0, ...);

// The number field; returns the key that ended the input.
uint16_t InputInteger(int16_t x0, int16_t y0, int16_t* valp, int16_t minv, int16_t maxv);
// The number dialog; the value entered, or -32767 when cancelled.
int16_t InputIntegerValue(int16_t x0, int16_t y0, int16_t minv, int16_t maxv, int16_t defv);

// The name chooser over a sorted list of upper-case names; `name` (at least as
// long as the longest entry, plus one) is left empty when cancelled.
void InputNameFromListWithFunc(int16_t x0, int16_t y0, const char* prompt, int16_t listsize,
                               const char* const list[], int16_t listdisp, char* name, int16_t width,
                               int16_t height, PreviewFunc hookfunc);
// The same, where Enter also accepts a name holding the wildcards * (any run of
// characters) or ? (any one character): a pattern rather than a listed name.
void InputNamePatternFromListWithFunc(int16_t x0, int16_t y0, const char* prompt, int16_t listsize,
                                      const char* const list[], int16_t listdisp, char* name, int16_t width,
                                      int16_t height, PreviewFunc hookfunc);
void InputNameFromList(int16_t x0, int16_t y0, const char* prompt, int16_t listsize, const char* const list[],
                       char* name);
// `filename` holds `maxlen` + 1 characters; left empty when cancelled.
void InputFileName(int16_t x0, int16_t y0, const char* prompt, int16_t maxlen, char* filename);
// Why a typed name cannot be taken, in one sentence; null when it can (an
// empty name, which cancels, always can).
using NameFaultFunc = const char* (*)(const char* name);
// The file name field with its own rule for names: Enter on a name that
// `fault` refuses shows the reason and keeps the dialog open.
void InputCheckedName(int16_t x0, int16_t y0, const char* prompt, int16_t maxlen, char* filename, NameFaultFunc fault);

// True when the user pressed Y; the prompts are shown as they are, the second
// may be null.
Bool Confirm(int16_t x0, int16_t y0, const char* prompt1, const char* prompt2);
// Confirm's box; the key that answered it, for questions that Esc cancels.
uint16_t ConfirmKey(int16_t x0, int16_t y0, const char* prompt1, const char* prompt2);
void Notify(int16_t x0, int16_t y0, const char* prompt1, const char* prompt2);
// Notify's box with `count` lines (at most the screen's height allows), each
// cut to the screen's width.
void NotifyLines(int16_t x0, int16_t y0, const char* const lines[], int16_t count);
// Clears the screen, shows the formatted message in a box and returns at once.
void DisplayMessage(int16_t x0, int16_t y0, const char* msg, ...) __attribute__((format(printf, 3, 4)));
void NotImplemented();
