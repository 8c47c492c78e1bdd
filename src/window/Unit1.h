#ifndef VELUNOR_WINDOW_UNIT1_H_
#define VELUNOR_WINDOW_UNIT1_H_

#include <QWidget>
#include <memory>

class QFileDialog;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace Ui {
class TForm1;
}

// The main window: two path boxes, the browse, convert and exit buttons and the notes. Its
// layout, texts and the handlers of its buttons are declared in Unit1.ui.
class TForm1 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  QLineEdit* Edit1;
  QLabel* Label1;
  QPlainTextEdit* Memo1;
  QPushButton* Button1;
  QPushButton* Button2;
  QLineEdit* Edit2;
  QPushButton* Button3;
  QPushButton* Button4;
  QFileDialog* OpenDialog1;
  QLabel* Label2;
  QLabel* Label3;
  QFileDialog* SaveDialog1;

 public slots:
  void FormShow();
  void Button4Click();
  void Button1Click();
  void Button3Click();
  void Button2Click();

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::unique_ptr<Ui::TForm1> form_;
};

#endif  // VELUNOR_WINDOW_UNIT1_H_
