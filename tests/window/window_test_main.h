#ifndef VELUNOR_TESTS_WINDOW_WINDOW_TEST_MAIN_H_
#define VELUNOR_TESTS_WINDOW_WINDOW_TEST_MAIN_H_

#include <QtTest>

#include "window/application.h"
#include "window/window_font.h"

// The main of a window test: the program's own application object, with its error box and its
// fonts, runs the test class.
#define VELUNOR_WINDOW_TEST_MAIN(TestClass)       \
  int main(int argc, char** argv) {               \
    velunor::Application application(argc, argv); \
    velunor::SetUpWindowFonts();                  \
    TestClass test;                               \
    return QTest::qExec(&test, argc, argv);       \
  }

#endif  // VELUNOR_TESTS_WINDOW_WINDOW_TEST_MAIN_H_
