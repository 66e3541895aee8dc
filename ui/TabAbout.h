// The About page: the product's name, the components it is built with, the maker's
// notice and three contact links that open in the desktop's browser or mail program.
#pragma once

#include <QWidget>

class QGroupBox;
class QLabel;
class QVBoxLayout;

class TabAbout : public QWidget {
    Q_OBJECT
public:
    explicit TabAbout(QWidget* parent = nullptr);

private:
    QVBoxLayout* pageLayout_;
    QGroupBox* group_;
    QLabel* productLabel_;
    QLabel* noticeLabel_;
    QLabel* webLabel_;
    QLabel* forumLabel_;
    QVBoxLayout* groupLayout_;
};
