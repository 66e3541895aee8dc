// The main window: a row of console buttons above two tabs, the operation page and the
// About page. A console button makes its console the target of later operations; the
// first tab always shows that console's label and image. It is a dialog that Escape does
// not close, and closing it while a dump runs asks first.
#pragma once

#include <QDialog>

#include <array>

class QTabWidget;
class QToolButton;

class TabDialog : public QDialog {
    Q_OBJECT
public:
    explicit TabDialog(QWidget* parent = nullptr);

public slots:
    void select_dumper();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    std::array<QToolButton*, 6> consoleButtons_;
    QTabWidget* tabs_;
};
