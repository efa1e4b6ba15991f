// The screens' own windows as the tests see them. The game reaches each of
// them only inside the module that builds it, and other modules through
// that module's calls or what the frame hands them.
#pragma once

class CardHandBar;
class CardHandWindow;
class MapView;
class MiniMap;
class RegionInfoPanel;
struct CompanyWindowSet;
struct LeftPanelSet;
struct ReportWindowSet;

const CompanyWindowSet& TestCompanyWindows();
const LeftPanelSet& TestLeftPanels();
const ReportWindowSet& TestReportWindows();
// Null while the window does not exist.
MapView* TestMapView();
MiniMap* TestMiniMap();
RegionInfoPanel* TestRegionPanel();
CardHandBar* TestCardHandBar();
CardHandWindow* TestCardHandWindow();
