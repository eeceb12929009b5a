// The records the resource compiler (tools/rescomp) emits: constant tables, turned into the registry's
// objects by one Register call per compiled source at static-initialisation time. Plain aggregates, so
// a template of a thousand controls compiles as data, not as code.
#pragma once

#include <cstddef>
#include <cstdint>

#include "win/wintypes.h"

namespace zephal::res::compiled {

struct Control {
    int id;
    const char16_t* className;
    const char16_t* text;
    DWORD style;
    DWORD exStyle;
    int x, y, cx, cy;
};

struct Dialog {
    UINT id;
    LANGID lang;
    DWORD style;
    DWORD exStyle;
    int x, y, cx, cy;
    const char16_t* caption;
    const char16_t* fontName;
    int fontPointSize;
    const Control* controls;
    size_t controlCount;
};

// A menu as a flat list in source order; depth gives the nesting (children follow their popup).
struct MenuItem {
    int depth;
    UINT id;
    UINT flags;
    const char16_t* text;
};

struct Menu {
    UINT id;
    LANGID lang;
    const MenuItem* items;
    size_t itemCount;
};

struct String {
    UINT id;
    LANGID lang;
    const char16_t* text;
    size_t length;  // in UTF-16 units; texts may hold any unit
};

// A binary asset. typeName null: an integer type (RT_BITMAP, RT_GROUP_ICON, ...) given by typeId.
struct Blob {
    UINT typeId;
    const char16_t* typeName;
    UINT id;
    LANGID lang;
    const uint8_t* bytes;
    size_t size;
};

struct Module {
    const char* source;  // the source file, for diagnostics
    const Dialog* dialogs;
    size_t dialogCount;
    const Menu* menus;
    size_t menuCount;
    const String* strings;
    size_t stringCount;
    const Blob* blobs;
    size_t blobCount;
};

// Registers everything in the module; returns true so that a generated source can call it from the
// initialiser of a static.
bool Register(const Module& module);

}  // namespace zephal::res::compiled
