#pragma once

class ShowFile;
class QDomElement;

// Every object that lives in a show file reads and writes its own element
// through these two operations. A container finds (load) or creates and
// appends (save) its child of `parent`; an item works on the element given.
class ShowData
{
public:
    virtual bool load(ShowFile* file, const QDomElement& parent) = 0;
    virtual bool save(ShowFile* file, QDomElement& parent) = 0;

protected:
    // Never deleted through this interface.
    ~ShowData() = default;
};
