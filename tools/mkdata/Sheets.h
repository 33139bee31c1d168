// Interface sheets: frames drawn by the Interface*.cpp files, encoded as shape files.
#pragma once
#include <string>
#include <vector>

#include "Mkdata.h"
#include "Raster.h"

// Encodes the frames (255 transparent) into a shape file and adds it to the archive.
bool AddSheet(DataSet& set, const std::string& name, const std::vector<Picture>& frames);

// The interface texts the pictures' labels come from: data/text/gui97.txt when present,
// else the built-in English wording given as fallback.
std::string GuiText(const DataSet& set, int id, const std::string& fallback);

// The sheet builders, by screen.
bool BuildCursorSheets(DataSet& set);   // mouse.shp
bool BuildMapSheets(DataSet& set);      // hex.shp, unitinfo.shp, flags1.shp, unitfire.shp, explode.shp
bool BuildMainScreenSheets(DataSet& set);  // mainbutn.shp, turnplt.shp, textbox.shp
bool BuildScreenSheets(DataSet& set);   // the other screens' sheets

// The interface's colours: field-grey steel, brass fittings, parchment, olive.
namespace theme {
constexpr Colour kSteel = Rgba(92, 100, 96);
constexpr Colour kSteelDark = Rgba(50, 56, 54);
constexpr Colour kSteelLight = Rgba(150, 158, 152);
constexpr Colour kBrass = Rgba(212, 172, 92);
constexpr Colour kBrassDark = Rgba(120, 90, 40);
constexpr Colour kParchment = Rgba(230, 218, 182);
constexpr Colour kInk = Rgba(40, 34, 26);
constexpr Colour kText = Rgba(242, 236, 216);
constexpr Colour kShadow = Rgba(14, 14, 12);
constexpr Colour kOlive = Rgba(86, 96, 58);
constexpr Colour kRed = Rgba(186, 48, 38);
constexpr Colour kBlack = Rgba(0, 0, 0);
constexpr Colour kWhite = Rgba(255, 255, 255);
}  // namespace theme

// A button face of w x h in one of its looks: 0 up, 1 pressed, 2 greyed; with a label
// (centred) or an icon drawn by the caller afterwards.
enum ButtonLook { kUp = 0, kDown = 1, kGreyed = 2 };
Canvas ButtonFace(int w, int h, ButtonLook look, const Colour& face = theme::kSteel);
void ButtonLabel(Canvas& c, const std::string& label, ButtonLook look);
// A button of w x h in a look with its label on the face: the game's font (letters
// `scale` pixels a dot), centred, set straight into the palette picture in the game's
// label colours (6 up, 1 pressed, 11 greyed) over a shadow of 15, so that no dithering
// blurs the letters. For buttons whose records carry no text of their own.
Picture LabelledButton(int w, int h, const std::string& label, ButtonLook look, int scale = 1);
void StampLabel(Picture& p, const std::string& label, ButtonLook look, int scale = 1);
// A screen or panel background w x h: metal frame with a recessed field.
Canvas PanelBackground(int w, int h, uint32_t seed, const std::string& title = "");
// A full-screen background: steel frame, title well, recessed field with a faint survey-map
// texture, in the accent of the screen.
Canvas ScreenBackground(uint32_t seed, const Colour& accent);

// Small pictograms for buttons, drawn into the box x1..x2, y1..y2 (exclusive) in ink;
// an unknown name draws a dot.
void DrawIcon(Canvas& c, const std::string& name, float x1, float y1, float x2, float y2,
              const Colour& ink);

// A button of w x h with an icon (or a label when the name starts with '"'), in a look.
Canvas IconButton(int w, int h, const std::string& icon, ButtonLook look,
                  const Colour& face = theme::kSteel);
