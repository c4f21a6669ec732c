#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QString>

#include <cstdint>
#include <map>

#include "VersionNumber.h"

// One show document while one save or one load runs. Every persistent object
// reads and writes its own element through ShowData; the client turns plug-in
// indexes into the identifiers stored in the file and back, and the clip map
// translates the clip identifiers a file stores into the ones given on
// loading. Lives on the stack of one operation; GUI thread only.
class ShowFile
{
public:
    class Client
    {
    public:
        virtual bool pluginName(int index, QString& name) = 0;
        virtual bool pluginIndex(const QString& name, int& index) = 0;

    protected:
        ~Client() = default;
    };

    explicit ShowFile(Client* client);
    ShowFile(const ShowFile&) = delete;
    ShowFile& operator=(const ShowFile&) = delete;
    ~ShowFile() = default;

    // A fresh document with the root element and its version.
    virtual bool begin(const VersionNumber& version);
    // Replaces the file only once the whole document is written: a failed
    // write leaves the previous file as it was.
    virtual bool write(const QString& path);
    virtual bool reset();
    virtual bool read(const QString& path);
    virtual QDomDocument& document();
    virtual QDomElement root() const;
    virtual const VersionNumber& version() const;
    virtual bool pluginName(int index, QString& name);
    virtual bool pluginIndex(const QString& name, int& index);
    // The first pair for a stored identifier wins.
    virtual void mapClipId(uint32_t stored, uint32_t given);
    virtual bool lookupClipId(uint32_t stored, uint32_t& given) const;

    // The serialised document, as write() stores it.
    QByteArray toBytes() const;

    static const char* const RootTag;
    static const char* const VersionAttribute;
    static const int Indent = 4;

private:
    Client* m_client;
    QDomDocument m_document;
    QDomElement m_root;
    VersionNumber m_version;
    std::map<uint32_t, uint32_t> m_clipMap;
};
