// The unit icon sheets (UnitIcons.cpp): the names of every sheet made and what each shows,
// for the manifest and the contact sheets.
#pragma once
#include <string>
#include <vector>

// Every icon sheet's name without ".shp", in the order they are made.
std::vector<std::string> UnitIconNames();
// What the sheet shows ("German medium tank"); empty for a name that is not one.
std::string UnitIconPurpose(const std::string& name);
