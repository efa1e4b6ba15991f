/*
 * Puts on/off buttons and sliders for the game settings on a modal window and writes the player's
 * changes straight to global variables. The window keeps no copy of a setting: OnMessage finds the
 * global by control id, changes it and calls UpdateControls, which sets the controls from the
 * globals again. Open takes the mouse lock, keyboard focus, ModalWindow mark and pause, and Close
 * gives them up, so the two must stay paired.
 */
#include "options/options_window.h"

#include <cstdio>

#include "controls/button.h"
#include "controls/scroll_bar.h"
#include "frame/client_state.h"
#include "image/bitmap.h"
#include "link/date_scores.h"
#include "pick/prefs.h"
#include "seams/client.h"
#include "seams/front_end.h"
#include "shared/front_windows.h"
#include "sound/zivozuv.h"
#include "sprite/sprite_manager.h"
#include "widgets/control_table.h"
#include "widgets/window_text.h"
#include "window/messages.h"
#include "windows/modal.h"

namespace {

struct Toggle {
  u16 id;
  i16 x, y, width;
};
// Row i belongs to toggles[i]: the constructor and UpdateControls walk both with one index. The
// ids must stay one unbroken run from kMusic to kYearlyReport, because OnMessage recognises a
// toggle by that range.
const Toggle kToggles[5] = {{OptionsId::kMusic, 40, 97, 18},
                            {OptionsId::kSounds, 40, 57, 18},
                            {OptionsId::kAutoSave, 25, 151, 16},
                            {OptionsId::kPopups, 25, 171, 16},
                            {OptionsId::kYearlyReport, 25, 191, 16}};

// A scroll position is the setting itself, with no offset, so positions is high + 1: message speed
// runs to 400 and needs 401. Positions below low can be reached with the thumb, and Step lifts
// them to low.
struct Slider {
  u16 id;
  i16 y;
  u32 positions;
  u32 line, page, low, high;
};
constexpr i64 kNetworkSpeed = 4;

const Slider kSliders[4] = {{OptionsId::kSpeed, 74, 7, 1, 1, 0, 6},
                            {OptionsId::kMessageSpeed, 110, 401, 2, 10, 10, 400},
                            {OptionsId::kScrollKeys, 146, 81, 2, 8, 2, 80},
                            {OptionsId::kEdgeScroll, 182, 81, 2, 8, 2, 80}};

// Gives the address of the global so that the caller can flip it in place. An id without a case
// lands on the yearly report, so callers must check the id first, as OnMessage does.
u32* ToggleValue(u16 id) {
  switch (id) {
    case OptionsId::kMusic:
      return &MusicEnabled;
    case OptionsId::kSounds:
      return &SoundEffectsEnabled;
    case OptionsId::kAutoSave:
      return &AutoSaveEnabled;
    case OptionsId::kPopups:
      return &EventPopupsEnabled;
    default:
      return &YearlyReportEnabled;
  }
}

u32* SliderValue(u16 id) {
  switch (id) {
    case OptionsId::kSpeed:
      return &ClientGameSpeed;
    case OptionsId::kMessageSpeed:
      return &MessageSpeed;
    case OptionsId::kScrollKeys:
      return &ScrollKeyStep;
    default:
      return &EdgeScrollStep;
  }
}

const Slider* FindSlider(u16 id) {
  for (const Slider& s : kSliders)
    if (s.id == id) return &s;
  return nullptr;
}

}  // namespace

OptionsWindow::OptionsWindow(MWin* parentWindow, Canvas* target, MemManager*,
                             SpriteManager* sprites)
    : MWin(parentWindow), font(sprites) {
  canvas = target;
  spriteManager = sprites;
  hotSpot.id = 1;
  SetPosition(70, 115);
  SetSize(450, 250);
  if (Books.icons20 != kNoSprite) SetTiledBackground(Books.icons20, sprites::icons20::kTexture);
  picture_ = LoadWindowPicture(this, "options.tga", 255);
  flags |= kWinAlwaysPaint;
  paint = &OptionsWindow::Paint;
  callback = &OptionsWindow::OnMessage;

  const ButtonSpec closers[] = {
      {OptionsId::kClose, "Fertig", 330, 226, 88, 33, &Books.buttons20, sprites::buttons20::kDone,
       sprites::buttons20::kDonePressed, &Font1Def, palette::kInk, palette::kWhite,
       palette::kWarmGrey},
      {OptionsId::kClose, "", 410, 8, 16, 16, &Books.buttons20, sprites::buttons20::kClose,
       sprites::buttons20::kClosePressed, nullptr, 0, 0, 0},
  };
  Button* made[2] = {};
  MakeButtons(this, sprites, closers, made);
  // The only label here is drawn without a shadow.
  made[0]->flags &= ~kButtonLabelShadow;
  done = made[0];
  // The toggles get no sprites here, since their faces depend on the settings; UpdateControls
  // supplies them when the window opens.
  for (u32 i = 0; i < 5; ++i) {
    auto* b = new Button(this, sprites, kToggles[i].id);
    b->canvas = target;
    b->SetPosition(kToggles[i].x, kToggles[i].y);
    b->SetSize(kToggles[i].width, 16);
    if (SoundIds[0] != kNoSoundId) b->SetClickSound(SoundIds[0], 0xFFFF, 0xFFFF);
    toggles[i] = b;
  }
  for (u32 i = 0; i < 4; ++i) {
    auto* s = new ScrollBar(this, sprites, kSliders[i].id);
    s->canvas = target;
    s->SetPosition(252, kSliders[i].y);
    s->SetSize(160, 16);
    if (Books.buttons20 != kNoSprite)
      s->SetSprites(static_cast<u8>(Books.buttons20), sprites::buttons20::kArrowLeft,
                    sprites::buttons20::kArrowLeftPressed, sprites::buttons20::kArrowRight,
                    sprites::buttons20::kArrowRightPressed, sprites::buttons20::kSliderThumb);
    s->SetColors(palette::kLightGrey, palette::kMidGrey, palette::kGreyRamp + 10,
                 palette::kGreyRamp + 9);
    s->SetTextColors(palette::kInk, palette::kInk, palette::kDarkText, palette::kBlack);
    s->SetCount(kSliders[i].positions);
    sliders[i] = s;
  }
  Hide(0);
}

OptionsWindow::~OptionsWindow() {
  // Members are destroyed before the MWin base, so the base must not keep a pointer to the
  // picture. The children go here too, while the font and the other members still exist.
  bitmapPainter = nullptr;
  DeleteChildren();
}

void OptionsWindow::UpdateControls() {
  for (u32 i = 0; i < 4; ++i) sliders[i]->SetPos(*SliderValue(kSliders[i].id));
  if (Books.buttons20 == kNoSprite) return;
  for (u32 i = 0; i < 5; ++i) {
    const bool on = *ToggleValue(kToggles[i].id) != 0;
    // The two faces swap roles with the setting: a toggle that is on rests on the pressed face,
    // and pressing it shows the other one.
    toggles[i]->SetSprites(Books.buttons20,
                           on ? sprites::buttons20::kTogglePressed : sprites::buttons20::kToggle,
                           on ? sprites::buttons20::kToggle : sprites::buttons20::kTogglePressed);
  }
  Invalidate();
}

void OptionsWindow::Open() {
  // A second Open would overwrite previousHolder, and Close could then no longer hand the mouse
  // lock back to the window that had it.
  if (!hidden()) return;
  // Built with the title, before a game's screens: put over them.
  RaiseWindow(this);
  Show();
  previousHolder = LockMouseFocus();
  SetKeyboardFocus();
  ModalWindow = this;
  UpdateControls();
  pause_.Hold(this);
}

void OptionsWindow::Close() {
  // Without this test a second Close would clear a ModalWindow that another window has set since.
  if (hidden()) return;
  Hide(1);
  MWin::ClearKeyboardFocus();
  UnlockMouseFocus();
  if (previousHolder) {
    previousHolder->LockMouseFocus();
    previousHolder = nullptr;
  }
  ModalWindow = nullptr;
  pause_.Release();
}

// Reads the slider's row and the game mode but writes nothing; OnMessage stores the result. An id
// without a slider returns the value unchanged.
u32 OptionsWindow::Step(u16 slider, u32 code, u32 position, u32 value) {
  const Slider* s = FindSlider(slider);
  if (!s) return value;
  // Signed and wider than the setting so that a step below zero stays negative. Speed 0 less one
  // line is -1 and is raised to 0; in u32 it would wrap to a huge number and be cut to 6.
  i64 v = value;
  switch (code) {
    case SCROLL_LINE_LEFT:
    case SCROLL_LINE_UP:
      v -= s->line;
      break;
    case SCROLL_LINE_RIGHT:
    case SCROLL_LINE_DOWN:
      v += s->line;
      break;
    case SCROLL_PAGE_LEFT:
    case SCROLL_PAGE_UP:
      v -= s->page;
      break;
    case SCROLL_PAGE_RIGHT:
    case SCROLL_PAGE_DOWN:
      v += s->page;
      break;
    case SCROLL_THUMB_MOVED:
    case SCROLL_THUMB_RELEASED:
      v = position;
      break;
    default:
      break;
  }
  // Applies after every scroll code, known or not. A map scroll step dragged to position 0 becomes
  // 2, and UpdateControls then puts the thumb at 2.
  if (v < static_cast<i64>(s->low)) v = s->low;
  if (v > static_cast<i64>(s->high)) v = s->high;
  // The Core holds a network game at speed 4; the thumb shows what it keeps.
  if (slider == OptionsId::kSpeed && GameMode != GameModeKind::kSinglePlayer && v > kNetworkSpeed)
    v = kNetworkSpeed;
  return static_cast<u32>(v);
}

void OptionsWindow::Paint(MWin* window) {
  auto* o = static_cast<OptionsWindow*>(window);
  MWin::DefaultPaint(o);
  struct Text {
    i16 x, y;
    const char* text;
  };
  const Text texts[] = {{15, 12, "Spieloptionen"},     {60, 60, "SFX aktiv"},
                        {60, 100, "Musik aktiv"},      {45, 154, "AutoSave aktiv"},
                        {45, 174, "Ereignisse aktiv"}, {45, 194, "Jahresstatistik aktiv"}};
  for (const Text& t : texts)
    DrawShadowText(o, o->font, &Font1Def, t.x, t.y, t.text, palette::kWhite, palette::kInk);
  // Each caption sits 14 pixels above its slider in kSliders, for example 60 over 74, so the two
  // have to be moved together.
  const struct {
    i16 y;
    const char* name;
    u32 value;
  } values[] = {{60, "Spieltempo", ClientGameSpeed},
                {96, "Meldungstempo", MessageSpeed},
                {132, "Repeat Speed", ScrollKeyStep},
                {168, "Tastengeschwind", EdgeScrollStep}};
  // Enough for the longest line: 15 letters, a space, two brackets and the ten digits of a large
  // u32 make 28 characters plus the terminator.
  char line[48];
  for (const auto& v : values) {
    std::snprintf(line, sizeof line, "%s (%u)", v.name, v.value);
    DrawShadowText(o, o->font, &Font1Def, 277, v.y, line, palette::kWhite, palette::kInk);
  }
  o->InvalidateTree(0);
}

u32 OptionsWindow::OnMessage(void* window, u32 message, WinParam p1, WinParam p2) {
  auto* o = static_cast<OptionsWindow*>(window);
  const u16 type = MessageType(message);
  const u16 id = MessageId(message);
  if (type == MWM_BUTTON_CLICKED) {
    if (id == OptionsId::kClose) {
      o->Close();
      return 1;
    }
    if (id >= OptionsId::kMusic && id <= OptionsId::kYearlyReport) {
      u32* value = ToggleValue(id);
      *value = *value ? 0 : 1;
      if (id == OptionsId::kMusic) {
        SetStreamingEnabled(MusicEnabled);
        if (GameMixer) GameMixer->ClearForStreaming();
        // The choice stays for this run; a file that cannot be written loses
        // it for the next.
        (void)SavePrefs();
      } else if (id == OptionsId::kSounds) {
        SetSoundsEnabled(SoundEffectsEnabled);
      }
    }
    o->UpdateControls();
    return 1;
  }
  if (type == MWM_SCROLL) {
    // SliderValue would answer an unknown id with the edge scroll step, so such messages stop
    // here.
    if (!FindSlider(id)) return 1;
    const u32 code = static_cast<u32>(p1);
    u32* value = SliderValue(id);
    *value = Step(id, code, static_cast<u32>(p2), *value);
    // The speed goes to the Core once a drag has ended.
    if (id == OptionsId::kSpeed && code != SCROLL_THUMB_MOVED)
      SendSpeedRequest(2, static_cast<u8>(ClientGameSpeed));
    o->UpdateControls();
    return 1;
  }
  if (type == MWM_CHAR) {
    // Every key is reported as handled, not only Escape.
    if (IsEscape(message, p1)) o->Close();
    return 1;
  }
  return 0;
}
