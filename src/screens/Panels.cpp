/*
 * Slides the side panels and the chat panel over the map screen and runs what lies on them: volume
 * sliders, chat, terrain view and full map. gPanelFlags holds what is open, and a slide draws its
 * panel at growing offsets, fits the map view to it, then settles the flags. Only after that are
 * the panel records enabled from the flags, the screen redrawn and the pointer's hover worked out
 * again. Opening the chat panel closes an open side panel and sliding a side panel closes the
 * chat, so each slide may start the other. A slider's position lives only in its thumb record,
 * from which the volume is computed.
 */
#include "screens/Panels.h"

#include <algorithm>
#include <cstring>

#include "base/Debug.h"
#include "net/Message.h"
#include "net/Mplay.h"
#include "platform/Window.h"
#include "screens/MapScreen.h"
#include "sound/Sound.h"
#include "ui/Cursor.h"
#include "ui/Display.h"
#include "ui/Effects.h"
#include "ui/Hex.h"
#include "ui/Hotspot.h"
#include "ui/KeptShape.h"
#include "ui/MapObject.h"
#include "ui/Modal.h"
#include "ui/Shade.h"
#include "ui/Text.h"
#include "world/Campaign.h"
#include "world/Move.h"
#include "world/Unit.h"

u16 gPanelFlags = 0;
u8 gTerrainView = 0;
u8 gGotChatMessage = 0;
u8 gUnitTooltips = 0;
u8 gFullMap = 0;

namespace {

// The side panels rest with their top left corner at (565, 35) and slide 35 pixels; the
// chat panel rests at (40, 334) and slides 105.
constexpr i16 kSideLeft = 565, kSideTop = 35, kSideRight = 599, kSideBottom = 438, kSideTravel = 35;
constexpr i16 kChatLeft = 40, kChatTop = 334, kChatRight = 605, kChatBottom = 439, kChatTravel = 105;
constexpr i16 kSlideStep = 8;
constexpr i32 kFrameOptions = 4, kFrameSound = 5, kFrameThird = 6, kFrameChat = 7;
constexpr i16 kChatLogSlot = 7;
constexpr i16 kChatEntryLength = 100;
// A thumb is 8 rows tall once the mouse has moved it, 10 as the settings place it.
constexpr i16 kThumbMoved = 8, kThumbPlaced = 10;

HotspotRecord* Main() { return MainScreenHotspots; }
HotspotRecord& Rec(i16 index) { return MainScreenHotspots[index]; }

// Keeps HS_VISIBLE and HS_NO_HOVER opposite, so a hidden record cannot react to the pointer
// either. HS_ENABLED is left alone; EnablePanelButtons and ShowChatPanelButtons deal with it.
void ShowRecord(i16 index, bool show) {
    HotspotRecord& r = Rec(index);
    if (show)
        r.flags = static_cast<u16>((r.flags | HS_VISIBLE) & ~HS_NO_HOVER);
    else
        r.flags = static_cast<u16>((r.flags & ~HS_VISIBLE) | HS_NO_HOVER);
}

void ShowRecords(i16 first, i16 last, bool show) {
    for (i16 i = first; i <= last; ++i) ShowRecord(i, show);
}

struct SidePanel {
    u16 bit;
    i32 frame;
    i16 first, last;
};

// Any number other than 0 and 1 is taken as the third panel; there is no failing value.
SidePanel SidePanelOf(u8 which) {
    switch (which) {
    case 0: return {PANEL_OPTIONS, kFrameOptions, PANEL_REC_OPTIONS_FIRST, PANEL_REC_OPTIONS_LAST};
    case 1: return {PANEL_SOUND, kFrameSound, PANEL_REC_SOUND_FIRST, PANEL_REC_SOUND_LAST};
    default: return {PANEL_THIRD, kFrameThird, PANEL_REC_THIRD_FIRST, PANEL_REC_THIRD_LAST};
    }
}

void ShowSidePanelRecords(u8 which, bool show) {
    if (which == 0)
        ShowPanel0Buttons(show);
    else if (which == 1)
        ShowPanel1Buttons(show);
    else
        ShowRecords(PANEL_REC_THIRD_FIRST, PANEL_REC_THIRD_LAST, show);
}

// The panel's records drawn in their looks at their resting places moved with the panel;
// only while the main screen's table is the current one, since the looks are drawn by it.
void DrawPanelRecords(DrawBuffer* area, i16 first, i16 last, i16 restX, i16 restY, bool visibleOnly) {
    if (gHotspotTable != MainScreenHotspots) return;
    for (i16 i = first; i <= last; ++i) {
        const HotspotRecord& r = Rec(i);
        if (visibleOnly && !(r.flags & HS_VISIBLE)) continue;
        // Subtracting the resting corner leaves the record's offset inside its panel: a record at
        // x 570 on a side panel resting at 565 is drawn 5 pixels into the area, wherever the area
        // stands at this step.
        DrawButtonTo(area, i, static_cast<i16>(r.x1 - restX), static_cast<i16>(r.y1 - restY));
    }
}

// The map view again with its objects, after its rectangle changed during a slide.
void BlitMapAgain() {
    // Objects are drawn last because either map picture would cover them.
    if (gStrategicMap)
        DrawStrategicMap();
    else
        BltMapView(gScrollX, gScrollY);
    DrawObjects();
}

// The last step is cut to the travel exactly, which the slide loops rely on to end, since they
// test for equality: a travel of 35 gives 0, 8, 16, 24, 32, 35, and one of 105 ends with 104, 105.
i16 SlideOffset(i16 s, i16 travel) { return static_cast<i16>(std::min<i32>(s + kSlideStep, travel)); }

// The saved state of the full-screen map: the view and the tooltip switch before it.
ScreenRect gSavedViewRect = {40, 35, 599, 438};
u8 gSavedUnitTooltips = 0;

}  // namespace

// ---- Record states ----

void EnablePanelButtons() {
    // Everything is switched off first, so that a record whose panel has closed cannot stay
    // enabled. The states are then rebuilt from gPanelFlags alone, which must hold its final value
    // before this runs.
    for (i16 i = PANEL_REC_OPTIONS_FIRST; i <= PANEL_REC_THIRD_LAST; ++i)
        SetTableButtonEnabled(Main(), i, false);
    // The sound panel covers the options panel, so while both are open only the sound records may
    // take clicks.
    if (gPanelFlags & PANEL_SOUND) {
        for (i16 i = PANEL_REC_SOUND_FIRST; i <= PANEL_REC_SOUND_LAST; ++i)
            SetTableButtonEnabled(Main(), i, true);
    } else if (gPanelFlags & PANEL_OPTIONS) {
        for (i16 i = PANEL_REC_OPTIONS_FIRST; i <= PANEL_REC_OPTIONS_LAST; ++i)
            SetTableButtonEnabled(Main(), i, true);
        if (gTerrainView)
            Rec(PANEL_REC_TERRAIN).flags |= HS_CHECKED;
        else
            Rec(PANEL_REC_TERRAIN).flags &= static_cast<u16>(~HS_CHECKED);
        // The grid switch is disabled while the strategic overview is shown in place of the map.
        if (gStrategicMap) SetTableButtonEnabled(Main(), PANEL_REC_GRID, false);
    }
    if (gPanelFlags & PANEL_CHAT) {
        // This enables every recipient button, used or not. ShowChatPanelButtons must follow it
        // when the chat opens, to disable those without a player.
        for (i16 i = PANEL_REC_CHAT_FIRST; i <= PANEL_REC_RECIPIENT_LAST; ++i)
            SetTableButtonEnabled(Main(), i, true);
        SetTableButtonEnabled(Main(), PANEL_REC_CHAT_LINE, true);
        SetTableButtonEnabled(Main(), PANEL_REC_CHAT_CLOSE, true);
    }
}

void ShowPanel0Buttons(bool show) { ShowRecords(PANEL_REC_OPTIONS_FIRST, PANEL_REC_OPTIONS_LAST, show); }

void ShowPanel1Buttons(bool show) {
    // The options records would lie under the sound panel, so they are hidden. Hiding the sound
    // records does not bring them back; SlideSidePanel does that itself.
    if (show && (gPanelFlags & PANEL_OPTIONS)) ShowPanel0Buttons(false);
    ShowRecords(PANEL_REC_SOUND_FIRST, PANEL_REC_SOUND_LAST, show);
}

void ShowChatPanelButtons(bool show) {
    if (!show) {
        ShowRecords(PANEL_REC_CHAT_FIRST, PANEL_REC_CHAT_LAST, false);
        return;
    }
    for (i16 i : {PANEL_REC_CHAT_UP, PANEL_REC_CHAT_DOWN, PANEL_REC_CHAT_LOG, PANEL_REC_CHAT_LINE,
                  PANEL_REC_CHAT_CLOSE})
        ShowRecord(i, true);
    // All recipients are cleared before any is assigned, so a player who has left does not keep a
    // button.
    for (i16 i = PANEL_REC_RECIPIENT_FIRST; i <= PANEL_REC_RECIPIENT_LAST; ++i) {
        ShowRecord(i, false);
        SetTableButtonEnabled(Main(), i, false);
    }
    i16 next = PANEL_REC_RECIPIENT_FIRST;
    // The buttons are filled without gaps, skipping the local player and absent ones. With player
    // 1 local and only 0 and 2 also present, records 29 and 30 get shapes 84 and 86 and record 31
    // stays hidden. MainMenuGetChat reads the player back out of the shape.
    for (i16 p = 0; p < kMaxPlayers && next <= PANEL_REC_RECIPIENT_LAST; ++p) {
        if (p == gLocalPlayer || !gPlayers[p].present) continue;
        ShowRecord(next, true);
        SetTableButtonEnabled(Main(), next, true);
        Rec(next).shape = static_cast<i16>(kRecipientShapeBase + p);
        ++next;
    }
}

void EraseButtonBackground(i16 record) {
    if (!gHotspotTable || record < 0 || record >= gHotspotCount) return;
    const HotspotRecord& r = gHotspotTable[record];
    // The box is a little larger than the record on each side, and is cut at the screen's edges so
    // that a record near a border gives no coordinates outside it.
    DrawBuffer area;
    area.bitmap = &gMainBitmap;
    area.x1 = std::max(0, r.x1 - 2);
    area.y1 = std::max(0, r.y1 - 4);
    area.x2 = std::min(kScreenW - 1, r.x2 + 6);
    area.y2 = std::min(kScreenH - 1, r.y2 + 3);
    // Frames are placed by their screen position less the box's corner, so the part of the picture
    // that falls in the box is just what lies under the record.
    auto under = [&](i32 frame, i32 x, i32 y) {
        DrawKeptShape(&area, &gUiShapes, frame, x - area.x1, y - area.y1);
    };
    // The panel records are the main screen's own; the editors' columns lie on the bare frame.
    const bool panels = gHotspotTable == MainScreenHotspots;
    if (!panels) {
        under(0, 0, 0);
        under(2, 600, 35);
    } else if (record >= PANEL_REC_SOUND_FIRST && record <= PANEL_REC_SOUND_LAST) {
        under(kFrameSound, kSideLeft, kSideTop);
    } else if (record >= PANEL_REC_OPTIONS_FIRST && record <= PANEL_REC_OPTIONS_LAST) {
        under(kFrameOptions, kSideLeft, kSideTop);
    } else if (record >= PANEL_REC_CHAT_FIRST && record <= PANEL_REC_CHAT_LAST) {
        under(kFrameChat, kChatLeft, kChatTop);
    } else {
        under(0, 0, 0);
        under(2, 600, 35);
    }
}

// ---- Slides ----

void SlideSidePanel(u8 which) {
    // Ends a running chat entry and closes the chat panel before anything moves. This cannot loop
    // back: SlideChatPanel calls here only while it is opening, when PANEL_CHAT is not yet set,
    // and AbortChatInput then slides nothing.
    AbortChatInput();
    const SidePanel panel = SidePanelOf(which);
    const bool closing = (gPanelFlags & panel.bit) != 0;
    if (closing) {
        // The records go before the panel does, so nothing can be hovered at a place the panel has
        // left. If the options panel lies under a closing sound panel, its records return now and
        // are drawn with it.
        ShowSidePanelRecords(which, false);
        if (which == 1 && (gPanelFlags & PANEL_OPTIONS)) ShowPanel0Buttons(true);
    }
    // The bit is cleared in both directions. During the slide PANEL_OPTIONS therefore tells
    // whether an options panel other than the moving one holds the right edge.
    gPanelFlags &= static_cast<u16>(~panel.bit);
    for (i16 s = 0;; s = SlideOffset(s, kSideTravel)) {
        // Closing runs from 565 to the right; the last step would give 565 + 35 = 600 and is held
        // at 599.
        const i16 x = closing ? static_cast<i16>(std::min(kSideLeft + s, static_cast<i32>(kSideRight)))
                              : static_cast<i16>(kSideRight - s);
        if (closing && which == 1) {
            // The options panel comes back under the sound panel as it goes.
            gRedrawFrame = 1;
            DrawScreenFrameIfNeeded();
        }
        DrawBuffer area = {&gMainBitmap, x, kSideTop, kSideRight, kSideBottom};
        DrawShape(&area, &gUiShapes, panel.frame, 0, 0);
        DrawPanelRecords(&area, panel.first, panel.last, kSideLeft, kSideTop, false);
        // The map follows the leaving panel's edge. With the options panel still open underneath,
        // the view keeps its width; when opening, the panel simply slides over the map and the
        // view narrows at the end.
        if (closing && !(gPanelFlags & PANEL_OPTIONS)) {
            SetMapViewRect(gViewRect.x1, gViewRect.y1, x, gViewRect.y2, false);
            BlitMapAgain();
            gNeedRedraw = 1;
        }
        RefreshScreen();
        if (s == kSideTravel) break;
    }
    // The view's final width is set only if no options panel remains beside it: a sound panel
    // opening or closing over the options panel changes nothing here.
    if (!(gPanelFlags & PANEL_OPTIONS))
        SetMapViewRect(gViewRect.x1, gViewRect.y1, closing ? kViewRightWide : kViewRightNarrow, gViewRect.y2,
                       true);
    // Record 0 must keep the view's right edge, or clicks and the visible map would disagree.
    Rec(0).x2 = gViewRect.x2;
    if (!closing) {
        ShowSidePanelRecords(which, true);
        gPanelFlags |= panel.bit;
    } else if (which == 0) {
        // Closing the options panel takes the sound panel lying on it along, flag and records
        // both. CloseSidePanels relies on this to close the two with one slide.
        ShowPanel1Buttons(false);
        gPanelFlags &= static_cast<u16>(~PANEL_SOUND);
    }
    EnablePanelButtons();
    InvalidateScreen(true);
    RefreshHover();
}

void SlideChatPanel() {
    const bool opening = !(gPanelFlags & PANEL_CHAT);
    if (opening) {
        // Opening the panel shows the waiting messages, so the notice of a new one is dropped.
        gGotChatMessage = 0;
        if (gPanelFlags & PANEL_OPTIONS)
            SlideSidePanel(0);
        else if (gPanelFlags & PANEL_SOUND)
            SlideSidePanel(1);
    } else {
        ShowChatPanelButtons(false);
    }
    for (i16 s = 0;; s = SlideOffset(s, kChatTravel)) {
        // Opening climbs from row 439 to 334. Closing starts one row down at 335, and its last
        // step, 335 + 105 = 440, is held at 439.
        const i16 y = opening ? static_cast<i16>(kChatBottom - s)
                              : static_cast<i16>(std::min(kChatTop + 1 + s, static_cast<i32>(kChatBottom)));
        // The panel uncovers part of the frame at each step, so the whole frame is drawn again
        // before the panel goes on top.
        gRedrawFrame = 1;
        DrawScreenFrameIfNeeded();
        DrawBuffer area = {&gMainBitmap, kChatLeft, y, kChatRight, kChatBottom};
        DrawShape(&area, &gUiShapes, kFrameChat, 0, 0);
        DrawPanelRecords(&area, PANEL_REC_CHAT_FIRST, PANEL_REC_CHAT_LAST, kChatLeft, kChatTop, true);
        // The view never reaches into the bottom frame, which begins at row 439.
        SetMapViewRect(gViewRect.x1, gViewRect.y1, gViewRect.x2, std::min(y, kViewBottomWide), false);
        BlitMapAgain();
        RefreshScreen();
        if (s == kChatTravel) break;
    }
    SetMapViewRect(gViewRect.x1, gViewRect.y1, gViewRect.x2, opening ? kViewBottomChat : kViewBottomWide,
                   true);
    Rec(0).y2 = gViewRect.y2;
    if (opening)
        gPanelFlags |= PANEL_CHAT;
    else
        gPanelFlags &= static_cast<u16>(~PANEL_CHAT);
    // EnablePanelButtons comes first because it enables all recipients; ShowChatPanelButtons then
    // disables those that have no player.
    EnablePanelButtons();
    ShowChatPanelButtons(opening);
    InvalidateScreen(true);
    RefreshHover();
}

void ToggleChatPanel() { SlideChatPanel(); }

void CloseSidePanels() {
    if (gPanelFlags & (PANEL_OPTIONS | PANEL_SOUND)) SlideSidePanel(0);
}

void AbortChatInput() {
    // The mark makes a running MainMenuGetChat drop its line instead of sending it. It is set even
    // when the panel is closed.
    gEditCancelled = 1;
    if (gPanelFlags & PANEL_CHAT) SlideChatPanel();
}

// ---- Volume ----

namespace {

struct Slider {
    i16 thumb;
    i16 top, bottom;
};

// The thumb and its track lead to the same slider, so clicks on either are handled alike. Other
// records give null, which the mouse callbacks test.
const Slider* SliderOf(i16 record) {
    static const Slider kMusic = {PANEL_REC_MUSIC_THUMB, kMusicTrackTop, kMusicTrackBottom};
    static const Slider kEffects = {PANEL_REC_EFFECTS_THUMB, kEffectsTrackTop, kEffectsTrackBottom};
    if (record == PANEL_REC_MUSIC_THUMB || record == PANEL_REC_MUSIC_TRACK) return &kMusic;
    if (record == PANEL_REC_EFFECTS_THUMB || record == PANEL_REC_EFFECTS_TRACK) return &kEffects;
    return nullptr;
}

void PlaceThumb(const Slider& s, i16 top, i16 height) {
    Rec(s.thumb).y1 = top;
    Rec(s.thumb).y2 = static_cast<i16>(top + height);
}

// The volume the thumb's step gives, set at once.
void ApplySlider(const Slider& s) {
    const i16 percent = static_cast<i16>(SliderStepAt(Rec(s.thumb).y1, s.top, s.bottom) * 10);
    if (s.thumb == PANEL_REC_MUSIC_THUMB)
        SetMusicVolume(percent);
    else
        SetEffectsVolume(percent);
}

// Tens of percent are ten rows each, counted down from the top: 70 on the music track gives 74 +
// 30 = 104, and 75 gives the same. At 0 the row would be 174, and the thumb's 10 rows would pass
// the track's end at 183, so it is held at 173.
void PlaceThumbFromPercent(const Slider& s, i16 percent) {
    i16 top = static_cast<i16>(s.top + 10 * (10 - percent / 10));
    if (top < s.top) top = s.top;
    if (top + kThumbPlaced > s.bottom) top = static_cast<i16>(s.bottom - kThumbPlaced);
    PlaceThumb(s, top, kThumbPlaced);
}

}  // namespace

// Each step covers eleven rows, sharing its end rows with its neighbours, and the search from 10
// down gives a shared row to the louder step. On the music track step 8 has rows 98 to 108 and
// step 7 rows 108 to 118, so row 108 gives 8. A row in no band, such as 74, gives 10.
i16 SliderStepAt(i16 thumbTop, i16 trackTop, i16 trackBottom) {
    for (i16 s = 10; s >= 0; --s) {
        const i32 lo = std::max<i32>(trackTop + 104 - 10 * s, trackTop);
        const i32 hi = std::min<i32>(trackTop + 114 - 10 * s, trackBottom);
        if (thumbTop >= lo && thumbTop <= hi) return s;
    }
    return 10;
}

i16 MusicSliderStep() {
    return SliderStepAt(Rec(PANEL_REC_MUSIC_THUMB).y1, kMusicTrackTop, kMusicTrackBottom);
}
i16 EffectsSliderStep() {
    return SliderStepAt(Rec(PANEL_REC_EFFECTS_THUMB).y1, kEffectsTrackTop, kEffectsTrackBottom);
}

void InitVolumeSliders() {
    PlaceThumbFromPercent(*SliderOf(PANEL_REC_MUSIC_THUMB), gSettings.musicVolume);
    PlaceThumbFromPercent(*SliderOf(PANEL_REC_EFFECTS_THUMB), gSettings.effectsVolume);
}

void VolumeSliderClick() {
    const Slider* s = SliderOf(gActiveButton);
    if (!s) return;
    // The pointer's row becomes the thumb's top row, held so that the thumb's foot stays on the
    // track: at most 183 - 8 = 175 for music.
    PlaceThumb(*s, static_cast<i16>(std::min<i32>(gMouseY, s->bottom - kThumbMoved)), kThumbMoved);
    ApplySlider(*s);
    InvalidateScreen(false);
}

void VolumeSliderDrag() {
    const Slider* s = SliderOf(gActiveButton);
    if (!s || !gLeftButtonDown) return;
    // The erasing takes its place from the record, so it must come before the thumb moves;
    // afterwards the old thumb would stay on the screen. A captured drag can leave the track at
    // either end, hence the clamp on both sides.
    EraseButtonBackground(s->thumb);
    PlaceThumb(*s, static_cast<i16>(std::clamp<i32>(gMouseY, s->top, s->bottom - kThumbMoved)), kThumbMoved);
    ApplySlider(*s);
    RedrawButton(s->thumb);
}

void ToggleMusic() {
    gSettings.musicOn = gSettings.musicOn ? 0 : 1;
    if (gSettings.musicOn)
        ResumeMusic();
    else
        StopMusic();
    UpdateMainButtons();
}

void ToggleSoundEffects() {
    gSettings.soundOn = gSettings.soundOn ? 0 : 1;
    UpdateMainButtons();
}

// ---- Chat ----

void AddGameChatLine(const char* text, u8 senderSlot, bool redraw) {
    if (!text) return;
    // gChatIx counts the lines held and is also the next free entry. When the log is full the
    // oldest line is shifted out and the last entry is used again.
    if (gChatIx >= kChatLines) {
        std::memmove(&gChatLog[0], &gChatLog[1], sizeof(ChatLine) * (kChatLines - 1));
        gChatIx = kChatLines - 1;
    }
    ChatLine& line = gChatLog[gChatIx];
    std::memset(&line, 0, sizeof line);
    line.sender = senderSlot;
    // Cut to 99 characters; the cleared line ends it.
    std::memcpy(line.text, text, strnlen(text, kChatTextSize - 1));
    // The last two lines show.
    gChatOffset = static_cast<i16>(std::max(gChatIx - 1, 0));
    ++gChatIx;
    // A line that arrives while the panel is open is already seen and raises no notice.
    if (gPanelFlags & PANEL_CHAT) gGotChatMessage = 0;
    if (redraw && (gGameMode == MODE_MAP || gGameMode == MODE_ENTRY_FIELD)) DrawChatLog(kChatLogSlot);
}

void GameChatScrollUp() {
    if (gChatOffset != 0) --gChatOffset;
    DrawChatLog(kChatLogSlot);
}

void GameChatScrollDown() {
    // The last line can be scrolled to the top but not past it.
    if (gChatOffset + 1 < gChatIx) ++gChatOffset;
    DrawChatLog(kChatLogSlot);
}

void ToggleChatRecipient() { ToggleButtonChecked(gActiveButton); }

void DrawChatPromptBox2(char* text) {
    EraseButtonBackground(PANEL_REC_CHAT_LINE);
    const HotspotRecord& r = Rec(PANEL_REC_CHAT_LINE);
    DrawBuffer box = {&gMainBitmap, r.x1, r.y1, r.x2, r.y2};
    DrawWrappedTextWithCaret(0, gGlyphColors, text ? text : "", &box);
    AddDirtyRect(r.x1, r.y1, r.x2, r.y2);
}

void MainMenuGetChat() {
    DebugLog("Get Chat Loop \n");
    // Each round sends one line and starts the next. The loop ends when the entry field returns
    // false, when a click falls elsewhere or when the entry is cancelled.
    for (;;) {
        if (!EditTextField(kChatEntryLength, 0, nullptr, DrawChatPromptBox2)) break;
        if (gEditClickPending) {
            // A click elsewhere ended the entry: it acts on what it fell on, and the line
            // is not sent.
            gEditClickPending = 0;
            ReplayDeferredClick();
            break;
        }
        // Escape, or the panel closing under the entry, takes the line back: it is not sent.
        if (gEditCancelled) break;
        for (i16 i = PANEL_REC_RECIPIENT_FIRST; i <= PANEL_REC_RECIPIENT_LAST; ++i) {
            const HotspotRecord& r = Rec(i);
            // The recipient is recovered from the button's shape: 86 - 84 is player 2. A shape
            // that gives no valid player is skipped before it can index gMPlaySlots.
            const i32 p = r.shape - kRecipientShapeBase;
            if (p == gLocalPlayer || p < 0 || p >= kMaxPlayers) continue;
            if (!(r.flags & HS_CHECKED) || !(r.flags & HS_ENABLED) || !gMPlaySlots[p].used) continue;
            MessageChat(gEditText, static_cast<u8>(gLocalPlayer), MODE_MAP, gMPlaySlots[p].id);
        }
        // The sender's own log gets the line even if no recipient was checked.
        AddGameChatLine(gEditText, static_cast<u8>(gLocalPlayer), true);
    }
    DebugLog("Out of While Loop \n");
    if (gEditCancelled) {
        DebugLog("Redraw All \n");
        InvalidateScreen(true);
    }
    DebugLog("Done with MainMenuGetChat \n");
}

// ---- Full map, terrain view, tooltips, the finished game ----

void ToggleFullMap() {
    gFullScreenDirty = 1;
    if (!gFullMap) {
        // The view and tooltip switch are saved before they are overwritten, and the way back
        // below restores both. In the full map, tooltips are forced on.
        gSavedUnitTooltips = gUnitTooltips;
        gUnitTooltips = 1;
        gFullMap = 1;
        gSavedViewRect = gViewRect;
        EnterMainScreen();
        SetMapViewRect(0, 0, kScreenW - 1, kScreenH - 1, true);
        gPageScrollX[0] = gPageScrollX[1] = -1;
        gPageScrollY[0] = gPageScrollY[1] = -1;
        InvalidateScreen(true);
    } else {
        gFullMap = 0;
        EnterMainScreen();
        SetMapViewRect(gSavedViewRect.x1, gSavedViewRect.y1, gSavedViewRect.x2, gSavedViewRect.y2, true);
        gUnitTooltips = gSavedUnitTooltips;
    }
    RefreshHover();
}

void ToggleUnitTips() { gUnitTooltips = gUnitTooltips ? 0 : 1; }

void ToggleMapOverlay() {
    gTerrainView = gTerrainView ? 0 : 1;
    if (gTerrainView) {
        // The units leave the map image so that the terrain's shading shows alone.
        RebuildUnitMap();
        // The order matters: objects are lifted off, the bare map is shaded, and only then is the
        // ground under the objects saved again. Saving before the shading would put unshaded
        // patches back when an object moves.
        RestoreUnderAllObjects();
        if (gHexShadeCallback) gHexShadeCallback();
        SaveUnderAllObjects();
        gRedrawFrame = 1;
    } else {
        RefreshObjectVisibility(kRebuildMapImage, kRunShadeCallback);
    }
    // The map view shows the changed map image.
    gNeedRedraw = 1;
}

void LeaveFinishedGame() {
    if (gCampaignGame)
        CampaignBranch(gCampaignIx, gVictoryLevel);
    else
        SetGameMode(MODE_START, true);
}

void RefreshHover() {
    // Forgetting the hovered hex and record makes the next scan treat what lies under the pointer
    // as new, even if it is the same as before.
    gInfoHexX = -1;
    gInfoHexY = -1;
    gHoverButton = -1;
    // The hover runs inside a click: the click keeps its record.
    const i16 active = gActiveButton;
    if (!scanbuttons(platform::WM_MOUSEMOVE, static_cast<i16>(gMouseX), static_cast<i16>(gMouseY)))
        HidePopupText();
    gActiveButton = active;
}

// ---- Strategic overview ----

bool StrategicMapPixel(i16 x, i16 y, i32* px, i32* py) {
    // Scales a point of the overview linearly to map pixels. Both edges belong to the rectangle,
    // hence the + 1 in the divisor: across columns 0 to 99 of a map 1000 pixels wide, column 99
    // gives 990, still inside the map. On false, px and py are left unwritten.
    const i32 x1 = gStrategicRect[0], y1 = gStrategicRect[1], x2 = gStrategicRect[2], y2 = gStrategicRect[3];
    if (x < x1 || x > x2 || y < y1 || y > y2) return false;
    *px = gMapPixelWidth * (x - x1) / (x2 - x1 + 1);
    *py = gMapPixelHeight * (y - y1) / (y2 - y1 + 1);
    return true;
}

bool StrategicMapClick(i16 x, i16 y) {
    i32 px = 0, py = 0;
    if (!StrategicMapPixel(x, y, &px, &py)) return false;
    CenterViewOnPixel(static_cast<i16>(px), static_cast<i16>(py));
    return true;
}

bool StrategicMapToHex(i16 x, i16 y, u16* hx, u16* hy) {
    i32 px = 0, py = 0;
    if (!StrategicMapPixel(x, y, &px, &py)) return false;
    return MapPixelToHex(static_cast<i16>(px), static_cast<i16>(py), hx, hy);
}
