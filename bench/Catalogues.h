#pragma once
// The databases the benchmark runs against: catalogues of n companies and one company
// database reached through the server.
#include <QString>

namespace Catalogues {

// A catalogue of n companies with codes in scrambled order and mixed letter case, each a
// local company; n >= 0.
void createList(const QString& path, int n);
// A catalogue whose first row, "SRV", names the company through the server, then a few local ones.
void createWithServerCompany(const QString& path, const QString& server, const QString& companyPath);
// The company database: the nine fiscal types, numbered 0.
void createCompany(const QString& serverPath);

// Puts a catalogue file where the fixed catalogue path leads, and takes it back.
class InPlace {
public:
    InPlace(const QString& file, const QString& cataloguePath);
    ~InPlace();
    InPlace(const InPlace&) = delete;
    InPlace& operator=(const InPlace&) = delete;

private:
    QString file_;
    QString cataloguePath_;
};

}  // namespace Catalogues
