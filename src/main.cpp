// velunor: the window program. It takes no arguments and ignores any that are given.

#include <QIcon>

#include "window/Unit1.h"
#include "window/application.h"
#include "window/window_font.h"

int main(int argc, char** argv) {
  velunor::Application application(argc, argv);
  application.setWindowIcon(QIcon(QStringLiteral(":/velunor.png")));
  velunor::SetUpWindowFonts();
  TForm1 Form1;
  Form1.show();
  return application.exec();
}
