#pragma once
// The texts the window hands its data-access objects: the catalogue's fixed database name and
// the statements of the fiscal-type look-up and update. The benchmark runs the same ones.
namespace DataAccessTexts {
inline constexpr const char* CataloguePath = "C:\\tarvix\\contabilidad\\empresas.gdb";
inline constexpr const char* LookupStatement = "select * from tiposfiscales where tipo =:tp ";
inline constexpr const char* UpdateStatement = "update tiposfiscales set numeroactual =:na  where tipo =:tp ";
}  // namespace DataAccessTexts
