/*
 * Builds a page that does not change after construction: the labels are children of one group box
 * and stand in a single column. Text that is only read is forced to plain text, while the contact
 * lines go through one helper that makes them clickable.
 */
#include "TabAbout.h"

#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// The credits name the Qt version the product was released with, not the one it runs on.
const char kQtVersion[] = "5.7.1";

// The text is parsed as markup, so a caller has to escape any literal < or & in it. The parent
// owns the returned label.
QLabel* linkLabel(const QString& html, QWidget* parent) {
    auto* label = new QLabel(html, parent);
    label->setTextFormat(Qt::RichText);
    // The label opens a clicked link itself instead of emitting linkActivated, so no slot is
    // needed.
    label->setOpenExternalLinks(true);
    label->setTextInteractionFlags(Qt::TextBrowserInteraction);
    return label;
}
}  // namespace

TabAbout::TabAbout(QWidget* parent) : QWidget(parent) {
    pageLayout_ = new QVBoxLayout(this);

    group_ = new QGroupBox(tr("Kestrin Cartridge Driver/Dumper"), this);
    groupLayout_ = new QVBoxLayout;
    group_->setLayout(groupLayout_);

    const QString credits = tr("* Squirrel 3.1 stable Copyright (c) 2003-2016\n  Alberto Demichelis") +
                            QStringLiteral("\n\n") + tr("* Qt ") + QString::fromLatin1(kQtVersion) +
                            tr(" Copyright (C) 2016\n  The Qt Company Ltd.");
    auto* creditsLabel = new QLabel(credits, group_);
    creditsLabel->setTextFormat(Qt::PlainText);

    productLabel_ = new QLabel(tr("Kestrin Cartridge Dumper"), group_);
    productLabel_->setTextFormat(Qt::PlainText);
    // font() gives a copy, so the bold version has to be set back on the label.
    QFont productFont = productLabel_->font();
    productFont.setBold(true);
    productLabel_->setFont(productFont);

    noticeLabel_ = new QLabel(QStringLiteral("Copyright (C) 2026\nKestrin Romhold"), group_);
    noticeLabel_->setTextFormat(Qt::PlainText);

    webLabel_ = linkLabel(
        tr("Web site: <a href=\"https://kestrin-romhold.example\">https://kestrin-romhold.example</a>"), group_);
    forumLabel_ = linkLabel(tr("Support BBS : <a href=\"https://forum.kestrin-romhold.example\">"
                               "https://forum.kestrin-romhold.example</a>"),
                            group_);
    QLabel* mailLabel = linkLabel(tr("Email: <a href=\"mailto:support@kestrin-romhold.example\">"
                                     "support@kestrin-romhold.example</a>"),
                                  group_);

    // The order of this list is the order on the page.
    for (QLabel* label : {creditsLabel, productLabel_, noticeLabel_, webLabel_, forumLabel_, mailLabel}) {
        groupLayout_->addWidget(label);
    }
    // The version of this build, under the product's name.
    auto* versionLabel = new QLabel(tr("Version ") + QStringLiteral(ROMHOLD_VERSION), group_);
    versionLabel->setObjectName(QStringLiteral("versionLabel"));
    versionLabel->setTextFormat(Qt::PlainText);
    versionLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Needs the loop above to have run: the product label is then at index 1, so the version goes
    // in at 2, ahead of the notice. Before the loop, indexOf would give -1 and the version would
    // land at 0.
    groupLayout_->insertWidget(groupLayout_->indexOf(productLabel_) + 1, versionLabel);
    // Added last, so that spare height gathers below the labels.
    groupLayout_->addStretch();

    pageLayout_->addWidget(group_);
}
