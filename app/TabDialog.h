// The main window: a row of console buttons above two tabs, the operation page and the
// About page. A console button makes its console the target of later operations; the
// first tab always shows that console's label and image.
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

private:
    std::array<QToolButton*, 6> consoleButtons_;
    QTabWidget* tabs_;
};
