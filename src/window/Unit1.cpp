#include "window/Unit1.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>

#include "conversion/convert_dxf_to_csv.h"
#include "platform/decimal_separator.h"
#include "platform/file_exists.h"
#include "text/path_parts.h"
#include "ui_Unit1.h"
#include "window/application.h"
#include "window/dialog_frames.h"
#include "window/file_dialogs.h"
#include "window/file_names.h"
#include "window/never_minimised.h"
#include "window/user_messages.h"
#include "window/window_font.h"

namespace {

// Wrong input is answered in one way: a beep, a warning, and the focus in the box at fault with
// its text selected.
void RejectInput(QLineEdit* box, const QString& warning) {
  velunor::Beep();
  velunor::ShowWarning(warning);
  box->setFocus(Qt::OtherFocusReason);
  box->selectAll();
}

// What the open dialog starts from for the drawing `source` that the box's `base` names: the
// name as the box holds it, without ".dxf", where the dialog adds ".dxf" back when the name is
// confirmed (a name without any "."); the whole name where the extension on disk is spelt
// otherwise (PLAN.DXF) or the name holds a "." of its own, so that confirming at once still
// chooses that very file.
std::string OpenDialogStart(const std::string& base, const std::string& source) {
  const bool dialog_adds_extension =
      source == base + ".dxf" && velunor::NamePart(base).find('.') == std::string::npos;
  return dialog_adds_extension ? base : source;
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent), form_(std::make_unique<Ui::TForm1>()) {
  form_->setupUi(this);
  Edit1 = form_->Edit1;
  Label1 = form_->Label1;
  Memo1 = form_->Memo1;
  Button1 = form_->Button1;
  Button2 = form_->Button2;
  Edit2 = form_->Edit2;
  Button3 = form_->Button3;
  Button4 = form_->Button4;
  OpenDialog1 = velunor::CreateOpenDialog1(this);
  Label2 = form_->Label2;
  Label3 = form_->Label3;
  SaveDialog1 = velunor::CreateSaveDialog1(this);

  // What the form description cannot hold. A dialog frame of fixed size: a title bar with the
  // close box alone, as the Motif hints tell it, and as the window type tells a window manager
  // that takes the buttons from the type alone (openbox). Where one minimises the window all the
  // same (a key of its own), the window does not stay minimised.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  velunor::ShowWithCloseBoxAlone(this);
  velunor::KeepFromStayingMinimised(this);
  setBackgroundRole(QPalette::Button);
  // The form's font is given in points; the window's is 17 pixels on every screen.
  setFont(velunor::WindowFont());
  for (QLabel* label : {Label1, Label2, Label3}) velunor::ShrinkToFit(label);
  // The window opens at the same place on every start; Qt places a new window itself otherwise.
  move(192, 118);
}

TForm1::~TForm1() = default;

void TForm1::FormShow() {}

void TForm1::Button4Click() {
  velunor::RunHandler([this] { close(); });
}

// The open dialog starts from the box only when the box names an existing source, and then
// with that file, whatever the spelling of its extension.
void TForm1::Button1Click() {
  velunor::RunHandler([this] {
    const std::string base = velunor::ToFileSystem(Edit1->text());
    const std::optional<std::string> source = velunor::ExistingDrawing(base);
    const QString start =
        source ? velunor::FromFileSystem(OpenDialogStart(base, *source)) : QString();
    if (const auto chosen = velunor::BrowseFrom(OpenDialog1, start)) Edit1->setText(*chosen);
  });
}

void TForm1::Button3Click() {
  velunor::RunHandler([this] {
    if (const auto chosen = velunor::BrowseFrom(SaveDialog1, Edit2->text())) {
      Edit2->setText(*chosen);
    }
  });
}

// Checks the two boxes, in this order, and converts. One click shows one message at most.
void TForm1::Button2Click() {
  velunor::RunHandler([this] {
    const QString source_base = Edit1->text();
    const QString destination_base = Edit2->text();
    if (source_base.isEmpty()) {
      return RejectInput(Edit1, QStringLiteral("変換元DXFファイルを指定して下さい"));
    }
    if (destination_base.isEmpty()) {
      return RejectInput(Edit2, QStringLiteral("変換先CSVファイルを指定して下さい"));
    }
    const std::optional<std::string> source =
        velunor::ExistingDrawing(velunor::ToFileSystem(source_base));
    if (!source) return RejectInput(Edit1, QStringLiteral("指定したDXFファイルが存在しません"));
    if (velunor::ConvertDxfToCsv(*source, velunor::ToFileSystem(destination_base))) {
      velunor::ShowInformation(QStringLiteral("変換しました！"));
    } else {
      velunor::ShowWarning(QStringLiteral("変換出来ませんでした！"));
    }
  });
}

// A change of the user's settings may change the decimal separator of the next conversion.
void TForm1::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) velunor::ReloadDecimalSeparator();
  QWidget::changeEvent(event);
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FormShow();
}

// While a button has the focus, the letter of a button's access key alone clicks that button,
// as Alt with the letter does from anywhere. In an edit box the letter is ordinary input and
// never arrives here.
void TForm1::keyPressEvent(QKeyEvent* event) {
  const auto modifiers = event->modifiers() & ~Qt::ShiftModifier;
  if (modifiers == Qt::NoModifier && qobject_cast<QPushButton*>(focusWidget()) != nullptr) {
    for (QPushButton* button : {Button1, Button2, Button3, Button4}) {
      const QKeySequence access_key = QKeySequence::mnemonic(button->text());
      if (!access_key.isEmpty() && access_key[0].key() == event->key()) {
        button->animateClick();
        return;
      }
    }
  }
  QWidget::keyPressEvent(event);
}
