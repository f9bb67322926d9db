#pragma once
// The main menu's entries whose panels and commands are built (panels of
// the "Inner" submenu, the GemCad import of "Import/Export"): start-up
// enters each as a workspace action.

#include "KavemApi.h"

KAVEM_API void InstallMenuActions();
