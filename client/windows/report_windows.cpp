#include "windows/report_windows.h"

#include "frame/client_state.h"
#include "windows/save_windows.h"

ReportWindowSet ReportWindows;

void BuildReportWindows(MWin* mainScreen) {
  (void)mainScreen;
  DeleteReportWindows();
  ReportWindows.save = new SaveGameWindow(&RootWindow, DisplayCanvas(), GameMemory, GameSprites);
}

void DeleteReportWindows() {
  if (ReportWindows.save) {
    ReportWindows.save->Close();
    delete ReportWindows.save;
    ReportWindows.save = nullptr;
  }
}

u32 OpenReportWindow(GameWindow which) {
  switch (which) {
    case GameWindow::kSaveGame:
      if (!ReportWindows.save) return 0;
      ReportWindows.save->Open();
      return 1;
    default:
      return 0;
  }
}

void BuildLoadWindow(MWin* parent) {
  DeleteLoadWindow();
  ReportWindows.load = new LoadGameWindow(parent, DisplayCanvas(), GameMemory, GameSprites);
}

void OpenLoadWindow() {
  if (ReportWindows.load) ReportWindows.load->Open();
}

void DeleteLoadWindow() {
  if (ReportWindows.load) {
    ReportWindows.load->Close();
    delete ReportWindows.load;
    ReportWindows.load = nullptr;
  }
}
