// The settings panel: four option lists whose meaning depends on the selected console
// (mapper, ROM size, RAM type, RAM size) and the value of each selected option. A dump
// takes its ROM size and mapper from here; an Info worker pre-selects options by value
// from its own thread, and the panel applies those requests on the GUI thread, in the
// order they were made.
#pragma once

#include "OptionEntry.h"
#include "workers/SettingsSelector.h"

#include <QGroupBox>

#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

class Settings : public QGroupBox, public SettingsSelector {
    Q_OBJECT
public:
    explicit Settings(QWidget* parent = nullptr);

    // Sets the panel up for a console code. The code already set up changes nothing, so
    // choices made by hand or by an Info survive; a code that is no console is ignored.
    void setConsole(int code);

    // Callable from any thread; carried out later on the GUI thread. The first entry of
    // the current list with this value becomes current; no match changes nothing, except a
    // Mega Drive ROM size, which gets an entry of its own.
    void selectRomSize(int value) override;
    void selectMMCType(int value) override;
    void selectRamSize(int value) override;
    void selectRamType(int value) override;

    // Also queued, in order with the selections. At the start of an Info every list this
    // console's Info can select is marked as not established, until a selection of Info or
    // a choice of the user establishes it; the name of the last cartridge is forgotten.
    void identificationStarted() override;
    void romSizeNotEstablished() override;
    // On the GUI thread, once every Info has ended and its requests have been carried out:
    // the lists it did not establish are marked now, never while it still reads.
    void identificationFinished();
    bool identifying() const { return identifying_; }
    void nameCartridge(const QString& name, NameSource source, const QString& extension) override;

    // On the GUI thread: a dump of console `code` decided the ROM size and saved `bytes`.
    // The list shows that size; established where the evidence decided it, marked where a
    // smaller size stood beside it (`standing`). Nothing for another console than the one set up.
    void showDumpedRomSize(int code, int bytes, bool standing);

    // Whether the shown ROM size is established: by the user, by Info, or by a console
    // set-up with no Info since.
    bool romSizeEstablished() const { return lists_[kRomSize].established; }
    // The cartridge's name from the last Info of this console (empty when it found none),
    // with the file-name extension its image usually has (empty: the console's first).
    QString cartridgeName() const { return cartridgeName_; }
    QString cartridgeExtension() const { return cartridgeExtension_; }

    int consoleCode() const { return consoleCode_; }
    int mmcType() const { return lists_[kMapper].value; }
    int romSize() const { return lists_[kRomSize].value; }
    int ramType() const { return lists_[kRamType].value; }
    int ramSize() const { return lists_[kRamSize].value; }

public slots:
    void setMMCType(int index);
    void setRomSize(int index);
    void setRamType(int index);
    void setRamSize(int index);

signals:
    // The requests above, made on any thread, carried to the GUI thread.
    void selectionRequested(int id, int value);
    void identificationRequested();
    void romSizeLeftOpen();
    void cartridgeNamed(const QString& name, int source, const QString& extension);

private:
    void beginIdentification();
    void leaveRomSizeOpen();
    void takeCartridgeName(const QString& name, int source, const QString& extension);

    enum ListId { kMapper, kRomSize, kRamType, kRamSize, kListCount };

    struct List {
        QComboBox* box = nullptr;
        QLabel* label = nullptr;
        const OptionEntry* entries = nullptr;
        int value = 0;
        bool established = true;
        // What the mark says in the list's tip; nullptr while established.
        const char* markTip = nullptr;
        // A running Info has not established it yet: marked when the Info ends without.
        bool awaitingInfo = false;
        // The console's list with an entry for a size Info found that the list lacks; the
        // list shown while not empty.
        std::vector<OptionEntry> withFound;
    };

    void storeChoice(ListId id, int index);
    void requestSelection(ListId id, int value);
    void applySelection(ListId id, int value);
    void markEstablished(ListId id, bool established);
    // Draws the list in amber with the tip `tip`, or plain for nullptr.
    void mark(ListId id, const char* tip);
    // Shows `entries` (ended by the marker) in the list's box, the first one current.
    void fill(List& list, const OptionEntry* entries);
    // Adds an entry for a ROM size Info found that the list lacks, where the console's
    // cartridges come in such sizes; its position, or -1.
    int addFoundRomSize(int value);
    void forgetCartridge();
    // The line under the lists: that Info runs, what the amber marks mean, or nothing (its
    // room kept, so that the log below never moves).
    void showNote();

    std::array<List, kListCount> lists_;
    QCheckBox* checkFirst_;
    QCheckBox* checkSecond_;
    QVBoxLayout* labelColumn_;
    QVBoxLayout* comboColumn_;
    QHBoxLayout* listRow_;
    QHBoxLayout* checkRow_;
    QVBoxLayout* outer_;
    // The line under the lists that explains their mark, shown while one is marked.
    QWidget* noteRow_;
    QLabel* noteIcon_;
    QLabel* noteText_;
    bool identifying_ = false;
    // None of the console codes until the first set-up.
    int consoleCode_ = -1;
    QString cartridgeName_;
    NameSource cartridgeNameSource_ = NameSource::Checksum;
    QString cartridgeExtension_;
};
