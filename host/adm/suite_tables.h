// The suite tables the dialog manager registers; each is defined in the file
// of its topic (dialog_suites.cpp, item_suites.cpp, drawing_suites.cpp).
#pragma once
#include "adm_suites.h"

namespace vlhost {

extern const ADMBasicSuite kADMBasicSuiteTable;
extern const ADMDialogSuite kADMDialogSuiteTable;
extern const ADMDialogGroupSuite kADMDialogGroupSuiteTable;
extern const ADMNotifierSuite kADMNotifierSuiteTable;
extern const ADMTrackerSuite kADMTrackerSuiteTable;
extern const ADMItemSuite kADMItemSuiteTable;
extern const ADMListSuite kADMListSuiteTable;
extern const ADMEntrySuite kADMEntrySuiteTable;
extern const ADMDrawerSuite kADMDrawerSuiteTable;
extern const ADMIconSuite kADMIconSuiteTable;

}  // namespace vlhost
