#pragma once

#include <QList>
#include <QString>

#include <initializer_list>
#include <iterator>
#include <memory>

namespace tarvello {

/// The variant types that the spreadsheet export passes (VT_BOOL, VT_I2, VT_I4, VT_BSTR).
enum class VarType { Bool, I2, I4, BStr };

/// One automation argument or value: a type tag and its content.
struct AutoValue
{
    VarType type = VarType::I4;
    qint32 number = 0; ///< Bool (0 or 1), I2 and I4
    QString text;      ///< BStr

    static AutoValue boolean(bool value) { return {VarType::Bool, value ? 1 : 0, {}}; }
    static AutoValue i2(qint16 value) { return {VarType::I2, value, {}}; }
    static AutoValue i4(qint32 value) { return {VarType::I4, value, {}}; }
    static AutoValue bstr(const QString &value) { return {VarType::BStr, 0, value}; }

    bool isNumber() const { return type == VarType::I2 || type == VarType::I4; }
    /// For logs and messages: VT_BOOL true, VT_I2 -4167, VT_I4 18, VT_BSTR "DaraZI".
    QString toString() const;
    bool operator==(const AutoValue &) const = default;
};

/// The arguments of one automation call, seen where they stand: a braced list written at the call or a
/// list. Holds no copy, so it lives only as a parameter: a braced list ends with the call's statement.
class AutoArgs
{
public:
    AutoArgs() = default;
    AutoArgs(std::initializer_list<AutoValue> values)
        : fData(std::data(values)), fSize(qsizetype(values.size()))
    {
    }
    AutoArgs(const QList<AutoValue> &values) : fData(values.constData()), fSize(values.size()) {}

    qsizetype size() const { return fSize; }
    bool isEmpty() const { return fSize == 0; }
    const AutoValue &operator[](qsizetype i) const { return fData[i]; }
    const AutoValue *begin() const { return fData; }
    const AutoValue *end() const { return fData + fSize; }

private:
    const AutoValue *fData = nullptr;
    qsizetype fSize = 0;
};

/// A dispatch interface reached by late binding: members are looked up by name (ignoring case) when
/// called. Every call throws tarvello::Error with the application's message when it fails; a call that
/// returns an object never returns null.
class AutomationObject
{
public:
    virtual ~AutomationObject() = default;

    /// Reads a property, with index arguments where given, and holds the result as an object.
    virtual std::shared_ptr<AutomationObject> get(const QString &member, const AutoArgs &args = {}) = 0;
    /// Calls a member as a method, with or without arguments, and returns its result as an object.
    virtual std::shared_ptr<AutomationObject> call(const QString &member, const AutoArgs &args = {}) = 0;
    /// Sets a property: index arguments first, the value last.
    virtual void put(const QString &member, const AutoArgs &indexArgs, const AutoValue &value) = 0;
};

/// Starts spreadsheet applications by their programmatic name, as a desktop's automation registry does.
class SpreadsheetServer
{
public:
    virtual ~SpreadsheetServer() = default;

    /// Starts a new application object and returns its dispatch interface. Throws Error with the
    /// system's reason (without the name) when no application can be started for progId.
    virtual std::shared_ptr<AutomationObject> create(const QString &progId) = 0;

    /// The caller has dropped every other reference it took from app and now lets go of the application
    /// itself; the application lives on with its workbooks (a real one stays open, the file-based one
    /// saves and shows them). Throws Error when that fails.
    virtual void release(std::shared_ptr<AutomationObject> app) = 0;
};

} // namespace tarvello
