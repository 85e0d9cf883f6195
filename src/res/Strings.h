#pragma once
// The program's texts, by id, written in UTF-8; converted to CP1251 when loaded.

#include <span>

struct StringResource {
    int id;
    const char* utf8;
};

std::span<const StringResource> StringResources();
