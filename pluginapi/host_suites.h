// Every suite of the host interface.
#pragma once
#include "adm_suites.h"
#include "app_suites.h"
#include "art_suites.h"
#include "basic_suite.h"
#include "suite_table.h"
