// The fixed names of the tab pages, the tool windows and the other modules with settings of their own.
// A page name is at once its tab name, its page's GetName result, a home-page command, the name of its help
// page in web addresses and the module name of its per-page settings; so every name is a short ASCII word.
#pragma once

// Tab pages, in tab order.
inline constexpr char HomePageName[] = "home";
inline constexpr char ViewerPageName[] = "viewer";
inline constexpr char EditorPageName[] = "editor";
inline constexpr char BatchEditorPageName[] = "batch";
inline constexpr char PageLayoutPageName[] = "layout";
inline constexpr char CombinePageName[] = "combine";
inline constexpr char GifMakerPageName[] = "gif";
inline constexpr char PrintPageName[] = "print";

// Home-page commands that open the tool windows; BatchProcessName is the batch-processing window's module
// name as well.
inline constexpr char BatchProcessName[] = "process";
inline constexpr char ScreenCaptureName[] = "capture";
inline constexpr char ColorPickerName[] = "picker";
inline constexpr char BatchConvertName[] = "convert";
inline constexpr char BatchRenameName[] = "rename";
inline constexpr char PaperPrintName[] = "paper";

// Home-page commands that open web pages named like themselves. ServicePageCommand is also the module name
// of the second spare folder and thumbnail size.
inline constexpr char CommandPageCommand[] = "guide";
inline constexpr char ServicePageCommand[] = "service";

// Home-page commands of the options dialog: the one that opens it (also its help page's name) and the one
// by which it has the launcher effect applied again.
inline constexpr char OptionsCommand[] = "options";
inline constexpr char LauncherEffectCommand[] = "launcher-effect";
// The other commands of the home page's tool bar and launcher.
inline constexpr char LanguageCommand[] = "language";
inline constexpr char WebSiteCommand[] = "website";
inline constexpr char HomeHelpCommand[] = "homehelp";
inline constexpr char HomeAddressCommand[] = "homeaddress";

// Module names that belong to no tab page.
inline constexpr char SpareModuleName[] = "spare";          // used by no window; keeps the first spare values
inline constexpr char RenameModuleName[] = "renamer";       // the batch rename window
inline constexpr char ConvertModuleName[] = "converter";    // the batch conversion window
inline constexpr char OpenPhotoModuleName[] = "openphoto";  // the photo-open dialog of the image-source popup
