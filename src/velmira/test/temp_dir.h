// A private directory for the files of one test; read_file (lib/testing) reads one whole.
#ifndef VELMIRA_VELMIRA_TEST_TEMP_DIR_H
#define VELMIRA_VELMIRA_TEST_TEMP_DIR_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <testing/fresh_directory.h>
#include <testing/read_file.h>

// A fresh directory for the files of one test, removed afterwards.
using temp_dirt = fresh_directoryt;

#endif
