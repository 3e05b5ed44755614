// Reading the plug-in's own files whole, with a size cap, and moving a damaged one aside.
#pragma once

#include <juce_core/juce_core.h>

/** What reading one of the plug-in's files gave. */
enum class FileReadResult
{
    read,           // the bytes are in the block
    missing,        // nothing at the path (a link that leads nowhere included)
    notAFile,       // something other than a regular file: a folder, a device, a FIFO, a
                    // socket, or a link that leads to one of them or round in a loop
    unreadable,     // the file is there but could not be read (permissions, an I/O error)
    tooLarge        // the file holds more than the caller accepts
};

/** What stands at a path once symbolic links are followed. */
enum class PathKind
{
    nothing,        // no entry (a link that leads nowhere included)
    regularFile,
    other,          // a folder, a device, a FIFO, a socket, or a loop of links
    unknown         // the path cannot be looked at (a folder on the way may not be searched)
};

PathKind getPathKind (const juce::File& file);

/** What stands at a path (links followed), looked at once: its kind and, for a regular file,
    whether the user made it read-only (as isReadOnlyFile says) and its permission bits.
*/
struct PathLook
{
    PathKind kind = PathKind::nothing;
    bool readOnly = false;
    unsigned int permissions = 0;       // the mode's low twelve bits (07777)
};

PathLook lookAtPath (const juce::File& file);

/** Which file stands at a path (links followed), as far as a replacement or a write changes
    it: a rename puts another inode there, and every write changes the size or the times.
    Two identities are equal when nothing replaced or wrote the file in between.
*/
struct FileIdentity
{
    bool exists = false;
    juce::uint64 device = 0;
    juce::uint64 inode = 0;
    juce::int64 size = 0;
    juce::int64 modifiedNs = 0;
    juce::int64 changedNs = 0;      // the inode's change time: a chmod or a rename in place

    bool operator== (const FileIdentity& other) const noexcept
    {
        return exists == other.exists && device == other.device && inode == other.inode
            && size == other.size && modifiedNs == other.modifiedNs && changedNs == other.changedNs;
    }

    bool operator!= (const FileIdentity& other) const noexcept   { return ! operator== (other); }
};

/** The identity of whatever stands at the path now; `exists` is false when nothing does (or
    the path cannot be looked at).
*/
FileIdentity getFileIdentity (const juce::File& file);

/** Reads a whole regular file into dest, unless it holds more than maxSize bytes. dest is
    emptied whenever the result is not `read`. Nothing is ever written.

    The path's type is checked before it is opened, and again on what was opened: anything
    but a regular file is neither opened for long nor read, so a FIFO never blocks and a
    device never feeds bytes without end. The bytes actually read are counted against the
    cap, so a file that grows while it is read is refused as well.
*/
FileReadResult readWholeFile (const juce::File& file, juce::int64 maxSize, juce::MemoryBlock& dest);

/** The same, and the identity of the file that was read (`exists` false when it was missing),
    so that a save can tell whether the file it merged with is still there just before it
    replaces it.
*/
FileReadResult readWholeFile (const juce::File& file, juce::int64 maxSize, juce::MemoryBlock& dest,
                              FileIdentity& identity);

/** Whether a regular file stands at the path (links followed) that the user made read-only:
    no write permission for its owner, or none for this process. The plug-in leaves such a
    file as it is.
*/
bool isReadOnlyFile (const juce::File& file);

/** What moving a file aside gave. */
struct MovedAside
{
    enum class Result
    {
        moved,              // the file stands at `aside` now, and nothing is at its path
        changedMeanwhile,   // the file is no longer the one expected: left where it is
        notMoved            // not a regular file, read-only, or it could not be renamed
    };

    Result result = Result::notMoved;
    juce::File aside;
};

/** Renames a file that the plug-in cannot use to its name with ".corrupt" added, so that a
    new file can take its place and nothing the user had is lost. The next free number goes
    in front of ".corrupt" ("name (2).corrupt") when that name is taken: the rename never
    replaces anything that stands at the new name, whoever made it meanwhile (a rename that
    refuses to replace, as renameWithoutReplacing makes it).

    Only the file `expected` names is moved: one that another writer replaced or changed
    since the caller read it stays where it is (changedMeanwhile), and the caller reads it
    again. The caller holds the folder's lock (ScopedFolderLock), so that no instance writes
    between that check and the rename.

    A symbolic link stays where it is and the file it points to is renamed. Only a regular
    file that is not read-only is moved: anything else stays where it is.
*/
MovedAside moveFileAside (const juce::File& file, const FileIdentity& expected);

/** Renames whatever entry stands at the path and is not a folder (a file, a FIFO, a socket,
    a device or a symbolic link itself, never what it points to) aside as moveFileAside
    names it, never over anything. Nothing there, a folder, or a rename that fails: notMoved.
*/
MovedAside moveEntryAside (const juce::File& path);

/** Renames `from` to `to` unless something stands at `to` (a file, a folder, a link that
    leads nowhere), whoever put it there at the same moment: 0, or the error (EEXIST when
    the name is taken). Where the file system has no such rename, a hard link and an unlink.
    Where it has no hard links either (some FUSE file systems), a plain rename once a look
    finds nothing at `to`: there, and only there, a writer that takes the name between the
    look and the rename would lose its file to this one.
*/
int renameWithoutReplacing (const juce::File& from, const juce::File& to);
