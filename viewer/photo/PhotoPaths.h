#pragma once
// The order in which the photo panel adds the files a user chose.

#include <string>
#include <vector>

// Paths by the part before the file name's last dot with its trailing
// digits removed, then by those digits as a number, then as texts: so
// img9.bmp comes before img10.bmp, and a2.jpg, a10.jpg, b1.jpg keep that
// order. A strict weak order whatever the texts.
bool PhotoPathLess(const std::string& a, const std::string& b);
void SortPhotoPaths(std::vector<std::string>& paths);
