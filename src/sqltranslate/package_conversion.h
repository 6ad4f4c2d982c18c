#pragma once
// The Oracle template schema that GetInfoFunctiiQRX converts: its package bodies, its stand-alone
// functions and procedures and their source lines. An Oracle client would read them from
// user_objects and user_source with the object name bound as a parameter (never pasted into
// the query text); none exists for this platform, so the schema comes through this interface.

#include <QHash>
#include <QString>
#include <QStringList>
#include <stdexcept>

class TOraTemplateSource {
public:
    virtual ~TOraTemplateSource() = default;
    // Throws std::runtime_error when the schema cannot be reached; the password is not kept
    // and never appears in the error.
    virtual void Connect(const QString &database, const QString &user, const QString &password) = 0;
    virtual void Disconnect() = 0;
    // Package bodies, names not containing "xxLIST", by name.
    virtual QStringList PackageBodies() = 0;
    // Stand-alone functions and procedures, by name.
    virtual QStringList Routines() = 0;
    // The source lines of `name` among the objects of the given types ("PACKAGE",
    // "PACKAGE BODY", "FUNCTION", "PROCEDURE"), in line order; `name` is matched upper-cased.
    virtual QStringList SourceLines(const QStringList &types, const QString &name) = 0;
};

// A template schema held in memory.
class TMemOraTemplateSource : public TOraTemplateSource {
public:
    // An object of type `type` (as user_objects names it) with its source lines.
    void AddObject(const QString &name, const QString &type, const QStringList &lines);
    // Connect throws with this text (a schema that cannot be reached).
    void SetConnectError(const QString &error) { connectError_ = error; }
    // SourceLines throws with this text for `name`.
    void SetSourceError(const QString &name, const QString &error) { sourceErrors_.insert(name.toUpper(), error); }

    void Connect(const QString &database, const QString &user, const QString &password) override;
    void Disconnect() override { connected_ = false; }
    QStringList PackageBodies() override;
    QStringList Routines() override;
    QStringList SourceLines(const QStringList &types, const QString &name) override;

    bool Connected() const { return connected_; }
    const QString &User() const { return user_; }

private:
    struct TObject {
        QString name;
        QString type;
        QStringList lines;
    };
    QStringList NamesOf(const QStringList &types, bool skipLists) const;
    void RequireConnection() const;

    QList<TObject> objects_;
    QString connectError_;
    QHash<QString, QString> sourceErrors_;
    QString user_;
    bool connected_ = false;
};
