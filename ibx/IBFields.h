#pragma once
// Field objects: one column of a data set's current row.
#include <memory>
#include <string>

class TIBCustomDataSet;

enum TFieldType {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftLargeint,
    ftFloat,
    ftBCD,
    ftDate,
    ftTime,
    ftDateTime,
    ftBlob,
    ftMemo,
    ftBoolean
};

// The name the platform gives a field type, as in the type-mismatch message.
const char* FieldTypeName(TFieldType type);

class TField {
public:
    explicit TField(TFieldType dataType = ftUnknown);
    // Unregisters from its data set.
    virtual ~TField();
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    TFieldType DataType() const { return dataType_; }

    // The component name, e.g. "qempresasCODIGO".
    const std::string& Name() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }
    // The result column it stands for.
    const std::string& FieldName() const { return fieldName_; }
    void SetFieldName(const std::string& fieldName) { fieldName_ = fieldName; }
    const std::string& Origin() const { return origin_; }
    void SetOrigin(const std::string& origin) { origin_ = origin; }
    int Size() const { return size_; }
    void SetSize(int size) { size_ = size; }

    // A persistent field registers with its data set (and leaves the previous one).
    void SetDataSet(TIBCustomDataSet* dataSet);
    TIBCustomDataSet* DataSet() const { return dataSet_; }

    // The current row's value; a null (or no current row) reads as "".
    std::string AsString() const;
    bool IsNull() const;
    long long AsInteger() const;

    // The value of the given cached row (the data set's row number from 0).
    virtual std::string TextAt(int row) const;

protected:
    bool IsNullAt(int row) const;
    int column_ = -1;  // bound result column while the data set is open

private:
    friend class TIBCustomDataSet;

    TFieldType dataType_;
    std::string name_;
    std::string fieldName_;
    std::string origin_;
    int size_ = 0;
    TIBCustomDataSet* dataSet_ = nullptr;
};

class TIBStringField : public TField {
public:
    TIBStringField() : TField(ftString) { SetSize(20); }
    // The value as stored, a Unicode column's as its characters; longer than Size in characters
    // (for CHAR: the declared width) is an error.
    std::string TextAt(int row) const override;
};

class TIntegerField : public TField {
public:
    TIntegerField() : TField(ftInteger) {}
};

// The field a result column gets when its data set declares none: a string field as wide as
// the column's characters, an integer field, or a plain field of the column's type.
std::unique_ptr<TField> MakeField(TFieldType type, int characters);
