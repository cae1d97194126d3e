#pragma once
// The menu pictures and the three fonts, quantised to the menu palette and
// written as the files the game loads at start-up.

#include <string>

#include "contact.h"

// Palette entries of the menu palette that the game uses by number.
inline constexpr int MENU_BLACK = 0;           // outlines; forced black on load
inline constexpr int MENU_DIALOG = 4;          // dialog background
inline constexpr int MENU_BUTTON = 8;          // button background
inline constexpr int MENU_BALL = 248;          // balls above the rising screen
inline constexpr int MENU_BEHIND_INTRO = 254;  // behind the title; also every clear pixel

void build_menu(const std::string& out_dir, const std::string& preview_dir, contact_sheet& sheet);
