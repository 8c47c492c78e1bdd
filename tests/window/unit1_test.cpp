// The main window, driven as a user drives it: real widgets, real keys and mouse clicks.

#include "window/Unit1.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "window/application.h"
#include "window/window_font.h"
#include "window_test_main.h"

// Checks the form TForm1 against its expected layout and drives it by key and mouse. Qt Test runs
// init before and cleanup after each test function, and once per table row where a matching _data
// function supplies rows, so no test sees the text, focus or closed state another one left. Most
// of the checks rest on the focus, and init therefore waits for the window to become active. What
// a key sets off may end later or inside a message box's own event loop, so some checks poll and
// others work from a timer.
class Unit1Test : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void FormHoldsEveryControl_data();
  void FormHoldsEveryControl();
  void WindowIsFixedAtItsPlace();
  void StartsEmptyWithTheFocusInTheSourceBox();
  void TabCyclesBothWaysPastTheNotes();
  void NotesTakeTheFocusByClickButNoInput();
  void KeyboardFocusSelectsTheBoxTextButAClickDoesNot();
  void AltXClosesFromAnywhere();
  void AnAltCombinationNeverTypes();
  void ClickedNotesShowTheirCaret();
  void XAloneClosesOnlyFromAButton();
  void EnterAndEscDoNothingInABox();
  void SpaceAndEnterClickTheFocusedButton();
  void LabelShowsItsTextWholeInAnyJapaneseFace_data();
  void LabelShowsItsTextWholeInAnyJapaneseFace();
  void MinimisedWindowIsShownAgain_data();
  void MinimisedWindowIsShownAgain();

 private:
  // Null except between init and cleanup. The controls reached through it are children of the form
  // and go with it.
  std::unique_ptr<TForm1> form_;
};

void Unit1Test::init() {
  // A broken binding in the form is only a warning at run time: here it fails the test.
  QTest::failOnWarning(QRegularExpression(QStringLiteral("No such (slot|signal)")));
  // Built after the pattern is set, because a connection that fails while the form is being built
  // warns at that moment.
  form_ = std::make_unique<TForm1>();
  form_->show();
  // The application has no focus widget until one of its windows is active, so the tests that read
  // or send keys to the focus depend on this wait.
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

// Qt Test calls this after a failed test too, so no old window stays open to hold the activation
// when the next form is shown.
void Unit1Test::cleanup() { form_.reset(); }

void Unit1Test::FormHoldsEveryControl_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QRect>("geometry");
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("bold");
  // The name serves twice: as the row's tag in the test output and as the object name that
  // findChild looks up.
  const auto row = [](const char* name, const char* kind, QRect geometry, const char* text,
                      bool bold) {
    QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(kind) << geometry
                        << QString::fromUtf8(text) << bold;
  };
  row("Label1", "QLabel", {8, 8, 524, 17},
      "このツールは、ＤＸＦファイル内の円データの座標をＣＳＶファイルにします。", false);
  row("Edit1", "QLineEdit", {8, 40, 401, 25}, "", false);
  row("Label2", "QLabel", {416, 48, 38, 17}, ".DXF", true);
  row("Button1", "QPushButton", {464, 40, 89, 25}, "参照", false);
  row("Button2", "QPushButton", {224, 72, 113, 41}, "変換↓", false);
  row("Edit2", "QLineEdit", {8, 120, 401, 25}, "", false);
  row("Label3", "QLabel", {416, 128, 40, 17}, ".CSV", true);
  row("Button3", "QPushButton", {464, 120, 89, 25}, "参照", false);
  row("Memo1", "QPlainTextEdit", {8, 176, 545, 137},
      "寸法図形、複合（ブロック）図形、等には対応していません。\n"
      "円弧(ARC)要素は除外します。円（CIRCLE）要素のみ対応です。\n"
      "複合（ブロック）図形内の円が必要な場合は、分解して、\n"
      "Ｒ１２形式ＤＸＦとして出力したものを利用して下さい。",
      false);
  // text() returns the label with its ampersand. The &X is what makes Alt+X the button's shortcut,
  // which AltXClosesFromAnywhere relies on.
  row("Button4", "QPushButton", {224, 320, 113, 33}, "終了(&X)", false);
}

// Whatever is not one of the first three kinds is taken for a button without a check, so a new
// kind of control needs its own line here before it gets a row in the table.
QString TextOf(const QWidget* widget) {
  if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
  if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) return edit->text();
  if (const auto* memo = qobject_cast<const QPlainTextEdit*>(widget)) return memo->toPlainText();
  return qobject_cast<const QPushButton*>(widget)->text();
}

void Unit1Test::FormHoldsEveryControl() {
  QFETCH(QString, name);
  QFETCH(QString, kind);
  QFETCH(QRect, geometry);
  QFETCH(QString, text);
  QFETCH(bool, bold);
  const auto* widget = form_->findChild<QWidget*>(name);
  QVERIFY(widget != nullptr);
  // This asks for the exact class: a subclass with its own Q_OBJECT would report its own name and
  // fail.
  QCOMPARE(widget->metaObject()->className(), kind);
  QCOMPARE(widget->geometry(), geometry);
  QCOMPARE(TextOf(widget), text);
  QCOMPARE(widget->font().bold(), bold);
  // A label's face may be made smaller so that its text shows whole (below).
  if (kind == QLatin1String("QLabel")) {
    QVERIFY(widget->font().pixelSize() <= 17);
  } else {
    QCOMPARE(widget->font().pixelSize(), 17);
  }
  // family() gives the name the font was asked for, not the face the system found for it.
  QCOMPARE(widget->font().family(), QString::fromUtf8(velunor::kWindowFontFamily));
}

void Unit1Test::WindowIsFixedAtItsPlace() {
  QCOMPARE(form_->windowTitle(), QStringLiteral("VELUNOR"));
  QCOMPARE(form_->size(), QSize(562, 358));
  // Equal limits are what keep the user from resizing the window; the size check alone would pass
  // for a resizable one.
  QCOMPARE(form_->minimumSize(), form_->maximumSize());
  // For a window, pos() is the corner of the outer frame, while size() above leaves the frame out.
  QCOMPARE(form_->pos(), QPoint(192, 118));
  const Qt::WindowFlags flags = form_->windowFlags();
  QVERIFY(flags & Qt::WindowCloseButtonHint);
  QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
  QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
  QCOMPARE(form_->backgroundRole(), QPalette::Button);
  QVERIFY(form_->Memo1->isReadOnly());
  QCOMPARE(form_->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  QCOMPARE(form_->Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  QCOMPARE(form_->Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
}

void Unit1Test::StartsEmptyWithTheFocusInTheSourceBox() {
  QVERIFY(form_->Edit1->text().isEmpty());
  QVERIFY(form_->Edit2->text().isEmpty());
  QCOMPARE(QApplication::focusWidget(), form_->Edit1);
}

void Unit1Test::TabCyclesBothWaysPastTheNotes() {
  const QList<QWidget*> cycle = {form_->Edit1, form_->Button1, form_->Button2,
                                 form_->Edit2, form_->Button3, form_->Button4};
  // Entry 0 holds the focus at the start. Steps 1 to 5 check entries 1 to 5, and at step 6 the
  // index is 6 % 6 = 0, so the last Tab must wrap from Button4 to Edit1.
  for (int step = 1; step <= cycle.size(); ++step) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), cycle[step % cycle.size()]);
  }
  // The focus is back on Edit1, so the first step backwards must wrap to entry 5, Button4, and the
  // sixth ends on entry 0.
  for (int step = cycle.size() - 1; step >= 0; --step) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), cycle[step]);
  }
}

void Unit1Test::NotesTakeTheFocusByClickButNoInput() {
  const QString notes = form_->Memo1->toPlainText();
  // A scroll area takes mouse events through its viewport, but keys go to the widget itself.
  QTest::mouseClick(form_->Memo1->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
  QCOMPARE(QApplication::focusWidget(), form_->Memo1);
  QTest::keyClicks(form_->Memo1, QStringLiteral("abc"));
  QTest::keyClick(form_->Memo1, Qt::Key_Delete);
  QCOMPARE(form_->Memo1->toPlainText(), notes);
  // The notes stand between Button3 and Button4 in the tab order, though Tab never stops there.
  QTest::keyClick(form_->Memo1, Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), form_->Button4);
  // The Tab above moved the focus on to Button4, so the notes must be clicked again before the way
  // back can be tried.
  QTest::mouseClick(form_->Memo1->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
  QTest::keyClick(form_->Memo1, Qt::Key_Backtab, Qt::ShiftModifier);
  QCOMPARE(QApplication::focusWidget(), form_->Button3);
}

void Unit1Test::KeyboardFocusSelectsTheBoxTextButAClickDoesNot() {
  form_->Edit1->setText(QStringLiteral("/data/plan"));
  form_->Edit2->setText(QStringLiteral("/out/result"));
  form_->Button1->setFocus();
  QTest::keyClick(form_->Button1, Qt::Key_Backtab, Qt::ShiftModifier);
  QCOMPARE(form_->Edit1->selectedText(), QStringLiteral("/data/plan"));
  QTest::keyClick(form_->Button2, Qt::Key_Tab);  // delivered to the focus, Edit1
  // Three Tabs in all, counting the one above: from Edit1 to Button1, to Button2, to Edit2.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), form_->Edit2);
  QCOMPARE(form_->Edit2->selectedText(), QStringLiteral("/out/result"));
  QTest::mouseClick(form_->Edit1, Qt::LeftButton, {}, QPoint(5, 5));
  QCOMPARE(QApplication::focusWidget(), form_->Edit1);
  QVERIFY(form_->Edit1->selectedText().isEmpty());
}

void Unit1Test::AltXClosesFromAnywhere() {
  form_->Edit1->setFocus();
  QTest::keyClick(form_->Edit1, Qt::Key_X, Qt::AltModifier);
  // The shortcut may click the button with a delay, so the check repeats while events are
  // processed instead of looking once.
  QTRY_VERIFY(!form_->isVisible());
  QCOMPARE(form_->Edit1->text(), QString());
}

// Alt with a letter that no button takes is no input: X11 gives Alt+A the text "a".
void Unit1Test::AnAltCombinationNeverTypes() {
  for (QLineEdit* box : {form_->Edit1, form_->Edit2}) {
    box->setText(QStringLiteral("plan"));
    box->setFocus();
    // With everything selected, a single stray character would replace the whole text, so "plan"
    // would turn into "a".
    box->selectAll();
    for (const Qt::Key key : {Qt::Key_A, Qt::Key_O, Qt::Key_1}) {
      QTest::keyClick(box, key, Qt::AltModifier);
      QTest::keyClick(box, key, Qt::AltModifier | Qt::ShiftModifier);
    }
    QCOMPARE(box->text(), QStringLiteral("plan"));
    QTest::keyClick(box, Qt::Key_A);  // the box still types
    // The text is still selected here, so the plain key replaces it: the result is "a", not
    // "plana".
    QCOMPARE(box->text(), QStringLiteral("a"));
  }
  QVERIFY(form_->isVisible());
}

// A click gives the read-only notes the focus and shows where the keyboard is: a caret, which the
// arrow keys move, selecting with Shift.
void Unit1Test::ClickedNotesShowTheirCaret() {
  // Taken while the focus is still in Edit1, so this picture of the notes has no caret in it.
  const QImage before = form_->Memo1->grab().toImage();
  QTest::mouseClick(form_->Memo1->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
  QCOMPARE(QApplication::focusWidget(), form_->Memo1);
  QTRY_VERIFY(form_->Memo1->grab().toImage() != before);  // the caret blinks: at some look
  // The click lands somewhere within the first line. Home brings the caret to its start, so that
  // Shift+Right selects exactly the first character of the notes.
  QTest::keyClick(form_->Memo1, Qt::Key_Home);
  QTest::keyClick(form_->Memo1, Qt::Key_Right, Qt::ShiftModifier);
  QCOMPARE(form_->Memo1->textCursor().selectedText(), QStringLiteral("寸"));
}

void Unit1Test::XAloneClosesOnlyFromAButton() {
  QTest::keyClicks(form_->Edit1, QStringLiteral("xX"));
  QCOMPARE(form_->Edit1->text(), QStringLiteral("xX"));
  QVERIFY(form_->isVisible());
  for (const auto modifier : {Qt::NoModifier, Qt::ShiftModifier}) {
    // The first pass closes the window, which only hides it, since form_ still owns it. The second
    // pass has to show it again and wait for activation before a button can take the focus.
    form_->show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    form_->Button2->setFocus();
    QTest::keyClick(form_->Button2, Qt::Key_X, modifier);
    QTRY_VERIFY(!form_->isVisible());
  }
}

void Unit1Test::EnterAndEscDoNothingInABox() {
  bool clicked = false;
  for (QPushButton* button : {form_->Button1, form_->Button2, form_->Button3, form_->Button4}) {
    connect(button, &QPushButton::clicked, this, [&clicked] { clicked = true; });
  }
  for (QLineEdit* box : {form_->Edit1, form_->Edit2}) {
    box->setFocus();
    // Return is the key on the main keyboard and Enter the one on the keypad; Qt reports them as
    // different keys.
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClick(box, Qt::Key_Enter);
    QTest::keyClick(box, Qt::Key_Escape);
  }
  QVERIFY(!clicked);
  // A click by key is animated: the button goes down at once and is released later.
  for (QPushButton* button : {form_->Button1, form_->Button2, form_->Button3, form_->Button4}) {
    QVERIFY(!button->isDown());
  }
  QVERIFY(form_->isVisible());
}

void Unit1Test::SpaceAndEnterClickTheFocusedButton() {
  // The convert button answers the empty boxes with a message box: Esc dismisses each one.
  QTimer dismisser;
  // The message box runs its own event loop inside keyClick, which does not return until the box
  // is closed. The Esc must therefore come from a timer that fires within that loop.
  connect(&dismisser, &QTimer::timeout, [] {
    if (QWidget* box = QApplication::activeModalWidget()) QTest::keyClick(box, Qt::Key_Escape);
  });
  dismisser.start(10);
  int clicks = 0;
  connect(form_->Button2, &QPushButton::clicked, this, [&clicks] { ++clicks; });
  form_->Button2->setFocus();
  QTest::keyClick(form_->Button2, Qt::Key_Space);
  QTest::keyClick(form_->Button2, Qt::Key_Return);
  // Compared without waiting: both clicks must have been made by the time keyClick returns.
  QCOMPARE(clicks, 2);
  form_->Button4->setFocus();
  QTest::keyClick(form_->Button4, Qt::Key_Space);
  QTRY_VERIFY(!form_->isVisible());
}

// A face that sets full-width letters at full width (IPAGothic here, Noto Sans CJK JP on other
// desktops) would cut the top label; the proportional one needs nothing.
void Unit1Test::LabelShowsItsTextWholeInAnyJapaneseFace_data() {
  QTest::addColumn<QString>("family");
  QTest::addColumn<bool>("shrinks");
  QTest::newRow("proportional") << QStringLiteral("IPAPGothic") << false;
  QTest::newRow("full width at full width") << QStringLiteral("IPAGothic") << true;
}

void Unit1Test::LabelShowsItsTextWholeInAnyJapaneseFace() {
  QFETCH(QString, family);
  QFETCH(bool, shrinks);
  // A separate label, so that Label1 keeps its font for the check at the end. It is a child of the
  // form but lives on the stack: it is destroyed first and takes itself off the form's list of
  // children, so the form does not delete it again.
  QLabel label(form_->Label1->text(), form_.get());
  label.setGeometry(form_->Label1->geometry());
  QFont face(family);
  // Starts from the full window size, not from Label1's font, which may already have been made
  // smaller.
  face.setPixelSize(velunor::WindowFont().pixelSize());
  label.setFont(face);
  const auto shows_whole = [](const QLabel& shown) {
    // Pixels count from 0, so the last one must lie below the width: in a frameless label 524
    // wide, the text may reach 523 at most.
    return shown.fontMetrics().boundingRect(shown.text()).right() < shown.contentsRect().width();
  };
  const auto fits = [&] { return shows_whole(label); };
  // Confirms that the row tests what it says: the wide face must really overflow before shrinking,
  // or the check after it would prove nothing.
  QCOMPARE(fits(), !shrinks);
  velunor::ShrinkToFit(&label);
  QVERIFY(fits());
  // Holds both ways: the wide face must get smaller, and the one that already fits must keep its
  // size.
  QCOMPARE(label.font().pixelSize() < face.pixelSize(), shrinks);
  // QFontInfo names the face really in use, so a substitute for a font that is not installed fails
  // here.
  QCOMPARE(QFontInfo(label.font()).family(), family);
  // In the window, with the face at hand, every label shows whole.
  for (const QLabel* shown : {form_->Label1, form_->Label2, form_->Label3}) {
    QVERIFY2(shows_whole(*shown), qPrintable(shown->text()));
  }
}

void Unit1Test::MinimisedWindowIsShownAgain_data() {
  QTest::addColumn<bool>("with_box");
  QTest::newRow("no box open") << false;
  QTest::newRow("a warning open") << true;
}

// Some window managers offer a minimise button that the window does not ask for.
void Unit1Test::MinimisedWindowIsShownAgain() {
  QFETCH(bool, with_box);
  bool shown_again = false;
  // The result goes into a flag because a QVERIFY in here would leave only the lambda, not the
  // test. With a box open, it is not enough for the form to return: the box must still be there
  // and be the active window.
  const auto minimise = [this, with_box, &shown_again] {
    form_->setWindowState(Qt::WindowMinimized);
    const bool restored = QTest::qWaitFor([this] { return !form_->isMinimized(); });
    QWidget* box = QApplication::activeModalWidget();
    shown_again = restored && form_->isVisible() &&
                  (!with_box || (box != nullptr && QApplication::activeWindow() == box));
    // Done whatever the result was, since the click that opened the box waits until it is closed.
    if (box != nullptr) QTest::keyClick(box, Qt::Key_Return);
  };
  if (with_box) {
    // Set before the click, which does not return while the warning is open; the timer fires
    // inside the warning's event loop.
    QTimer::singleShot(0, minimise);
    QTest::mouseClick(form_->Button2, Qt::LeftButton);  // both boxes empty: a warning
    QVERIFY(QApplication::activeModalWidget() == nullptr);
  } else {
    minimise();
  }
  QVERIFY(shown_again);
}

// The test object is made after the application and the fonts are set up, and it holds no form
// until init runs.
VELUNOR_WINDOW_TEST_MAIN(Unit1Test)

#include "unit1_test.moc"
