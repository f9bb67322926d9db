#pragma once
// Marks what the engine library exports; everything else stays hidden.
#define KAVEM_API __attribute__((visibility("default")))
