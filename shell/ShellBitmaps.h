// The bitmap resources of the shell's pages, from the program folder's bitmaps/viewer (drawn by
// resources/make-shell-pictures.py).
#pragma once

// Registers them once; later calls do nothing. Returns how many loaded.
int RegisterShellBitmaps();
