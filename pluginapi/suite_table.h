// The suites a plug-in module acquires, with the version of each for the host
// versions 9.0, 8.0 and 10.0. The host serves exactly these; the plug-in keeps
// one slot per row. X(slot, type, name, v9, v8, v10)
#pragma once

// Expands to one X(...) per suite, so code that needs the suites supplies its own X and gets
// slots, lookups or checks from the same list, in the same order. The types are bare tokens here
// and must be declared wherever an expansion uses them. The version columns run 9, 8, 10, and
// VL_SUITE_VERSION_FOR_HOST takes them in that order: the sArt row 8, 4, 9 gives 4 for host 8, 8
// for host 9 and 9 for host 10. A host number other than 8 or 9 gets the last column. A row
// followed by another must end in a backslash, and a // comment inside would swallow the rows
// after it.
#define VL_SUITE_TABLE(X)                                                   \
  X(sAccess, HostAccessSuite, "SP Access Suite", 3, 3, 3)                  \
  X(sBlocks, HostBlocksSuite, "SP Blocks Suite", 2, 2, 2)                  \
  X(sMdMemory, HostArrayMemorySuite, "AI MdMemory Suite", 1, 1, 1)            \
  X(sContext, HostContextSuite, "AI Context Suite", 2, 2, 3)               \
  X(sMenu, HostMenuSuite, "AI Menu Suite", 6, 5, 7)                        \
  X(sTool, HostToolSuite, "AI Tool Suite", 8, 8, 9)                        \
  X(sTimer, HostTimerSuite, "AI Timer Suite", 3, 3, 3)                     \
  X(sNotifier, HostNotifierSuite, "AI Notifier Suite", 2, 2, 2)            \
  X(sFixedMath, HostFixedMathSuite, "AI Fixed Math Suite", 2, 2, 2)        \
  X(sRealMath, HostRealMathSuite, "AI Real Math Suite", 1, 1, 1)           \
  X(sArt, HostArtSuite, "AI Art Suite", 8, 4, 9)                           \
  X(sUser, HostUserSuite, "AI User Suite", 5, 4, 5)                        \
  X(sUndo, HostUndoSuite, "AI Undo Suite", 4, 3, 4)                        \
  X(sText, HostTextSuite, "AI Text Suite", 4, 3, 4)                        \
  X(sTextPath, HostTextPathSuite, "AI Text Path Suite", 4, 4, 4)           \
  X(sTextLine, HostTextLineSuite, "AI Text Line Suite", 6, 5, 6)           \
  X(sTextFaceStyle, HostTextFaceStyleSuite, "AI Text Face Style Suite", 5, 5, 5) \
  X(sTextStream, HostTextStreamSuite, "AI Text Stream Suite", 5, 4, 5)     \
  X(sPath, HostPathSuite, "AI Path Suite", 4, 4, 4)                        \
  X(sPathStyle, HostPathStyleSuite, "AI Path Style Suite", 5, 4, 5)        \
  X(sDocument, HostDocumentSuite, "AI Document Suite", 6, 5, 7)            \
  X(sDocumentView, HostDocumentViewSuite, "AI Document View Suite", 6, 5, 7) \
  X(sRuntime, HostRuntimeSuite, "AI Runtime Suite", 6, 6, 7)               \
  X(sMatchingArt, HostMatchingArtSuite, "AI Matching Art Suite", 3, 2, 4)  \
  X(sArtSet, HostArtSetSuite, "AI Art Set Suite", 6, 5, 6)                 \
  X(sLayer, HostLayerSuite, "AI Layer Suite", 9, 7, 9)                     \
  X(sRaster, HostRasterSuite, "AI Raster Suite", 5, 4, 5)                  \
  X(sRasterize, HostRasterizeSuite, "AI Rasterize Suite", 4, 4, 4)         \
  X(sTag, HostTagSuite, "AI Tag Suite", 2, 2, 2)                           \
  X(sPreference, HostPreferenceSuite, "AI Preference Suite", 2, 2, 2)      \
  X(sActionManager, HostActionManagerSuite, "AI Action Manager Suite", 1, 1, 2) \
  X(sTransformArt, HostTransformArtSuite, "AI Transform Art Suite", 1, 1, 1) \
  X(sShapeConstruction, HostShapeConstructionSuite, "AI Shape Construction Suite", 4, 4, 4) \
  X(sADMBasic, ADMBasicSuite, "ADM Basic Suite", 2, 2, 2)                  \
  X(sADMDialog, ADMDialogSuite, "ADM Dialog Suite", 3, 3, 3)               \
  X(sADMItem, ADMItemSuite, "ADM Item Suite", 4, 4, 4)                     \
  X(sADMIcon, ADMIconSuite, "ADM Icon Suite", 1, 1, 1)                     \
  X(sADMDialogGroup, ADMDialogGroupSuite, "ADM Dialog Group Suite", 1, 1, 1) \
  X(sADMList, ADMListSuite, "ADM List Suite", 1, 1, 1)                     \
  X(sADMNotifier, ADMNotifierSuite, "ADM Notifier Suite", 1, 1, 1)         \
  X(sADMDrawer, ADMDrawerSuite, "ADM Drawer Suite", 3, 3, 3)               \
  X(sADMTracker, ADMTrackerSuite, "ADM Tracker Suite", 1, 1, 1)            \
  X(sADMEntry, ADMEntrySuite, "ADM Entry Suite", 2, 2, 2)

// Version of a suite row for a host version (8, 9 or 10).
#define VL_SUITE_VERSION_FOR_HOST(host, v9, v8, v10) \
  ((host) == 8 ? (v8) : (host) == 9 ? (v9) : (v10))
