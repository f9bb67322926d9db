#pragma once
// The main menu's "Inner" entries that open panels of their own: start-up
// enters each as a workspace action.

#include "KavemApi.h"

KAVEM_API void InstallMenuActions();
