#pragma once
// A query: SQL text with named parameters (":name"), opened for rows or executed.
#include "IBCustomDataSet.h"

class TIBQuery : public TIBCustomDataSet {
public:
    void SetSQL(const std::string& text) { SetCommandText(text); }
    const std::string& SQLText() const { return CommandText(); }
    // Runs the statement with the current parameter values; the transaction stays active.
    void ExecSQL();
};
