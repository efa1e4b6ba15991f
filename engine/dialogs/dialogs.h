// The engine's stock modal dialogs, each placed at (160, 196) in its parent:
// classFileDialog asks for a file name, classNameEntry for a library name,
// classMessageBox shows a title and a formatted message with Accept and
// Cancel. Activate shows a dialog for an owner and a value of the caller's
// choice and takes the mouse lock; closing tells the owner, passing the value
// back. Text fields and labels take their buffers from the memory system
// "Popup".
#pragma once

#include "controls/button.h"
#include "controls/text_entry.h"
#include "controls/text_label.h"
#include "text/formatted_text.h"

class classFileDialog : public MWin {
 public:
  classFileDialog(MWin* parent, Canvas* canvas, SpriteManager* sprites, const _FontDef* entryFont,
                  const _FontDef* buttonFont, u16 id);
  ~classFileDialog() override;

  void Activate(MWin* owner, u32 value);
  void Deactivate();
  static void Paint(MWin* window);

  SpriteManager* sprites = nullptr;
  Button* accept = nullptr;
  Button* cancel = nullptr;
  TextEntry* entry = nullptr;
  TextLabel* label = nullptr;
  u32 value = 0;

 protected:
  classFileDialog(MWin* parent, Canvas* canvas, SpriteManager* sprites, const _FontDef* entryFont,
                  const _FontDef* buttonFont, u16 id, const char* prompt, u16 closed, u16 accepted);
  void Forget(MWin* gone) override;

 private:
  friend u32 DialogCallback(void*, u32, WinParam, WinParam);
  u16 closedMessage_;
  u16 acceptedMessage_;
};

class classNameEntry : public classFileDialog {
 public:
  classNameEntry(MWin* parent, Canvas* canvas, SpriteManager* sprites, const _FontDef* entryFont,
                 const _FontDef* buttonFont, u16 id);
};

u32 FileDialogCallback(void* window, u32 message, WinParam p1, WinParam p2);
u32 NameEntryCallback(void* window, u32 message, WinParam p1, WinParam p2);

class classMessageBox : public MWin {
 public:
  classMessageBox(MWin* parent, Canvas* canvas, SpriteManager* sprites, u16 id,
                  const _FontDef* font1, const _FontDef* buttonFont, FTDataManager* data);
  ~classMessageBox() override;

  void Activate(MWin* owner, u32 value);
  void Deactivate();
  void SetMessage(const char* text);
  void Layout();
  static void Paint(MWin* window);

  SpriteManager* sprites = nullptr;
  u32 iconFlag = 1;
  Button* accept = nullptr;
  Button* cancel = nullptr;
  u32 value = 0;
  u32 topMargin = 10, sideMargin = 10, gap = 5;
  FTDataManager* data = nullptr;
  FTDisplayWindow* title = nullptr;
  FTDisplayWindow* body = nullptr;
  u32 iconWidth = 50, iconHeight = 50;
  u16 iconBook = 0xFFFF, iconSprite = 0xFFFF;

 protected:
  void Forget(MWin* gone) override;
};

u32 MessageBoxCallback(void* window, u32 message, WinParam p1, WinParam p2);
