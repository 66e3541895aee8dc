// What the checks of a dump's target find out by asking the file system, before anything is
// read from the cartridge: whether its path fits the system's limits, whether its folder is
// on the reader's own drive, and whether the files the save makes can be made there.
#pragma once

#include <QString>

namespace savetarget {

// Whether `absolutePath` is longer than the system takes: a name in it over the longest file
// name, or the whole over the longest path.
bool tooLong(const QString& absolutePath);

// Whether `folder` lies on a reader's drive (its root holds the reader's own files): a place
// the reader offers for its commands and data window, not for a file of the user's.
bool onReaderDrive(const QString& folder);

// Makes, and removes again, the files the save makes: the target itself where it does not
// exist yet, and the new file beside it that takes the target's place. False, with the
// system's reason, when one of them cannot be made.
bool creatable(const QString& target, QString& reason);

}  // namespace savetarget
