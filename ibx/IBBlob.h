#pragma once
// Reading the whole value of a blob.
#include <ibase.h>

#include <string>

// The bytes of the blob with this id, segment by segment, in the transaction.
std::string ReadBlob(isc_db_handle* database, isc_tr_handle* transaction, const ISC_QUAD& id);
