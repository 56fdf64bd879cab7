// Real-time stock: the order service writes its current stock table (SC_RT_STOCK, quantities by
// product uid and by "uid:variant key") in front of this script, which puts the quantities into
// the product and variant rows loaded before it. Setting, not counting down, keeps a second run
// harmless.

(function () {
  'use strict';
  var table = typeof SC_RT_STOCK === 'object' && SC_RT_STOCK !== null ? SC_RT_STOCK : null;
  var data = typeof QXSC_DATA === 'object' && QXSC_DATA !== null ? QXSC_DATA : null;
  if (!table || !data || !Array.isArray(data.SC_PRODUCTS) || !Array.isArray(data.SC_SUBPRODUCTS))
    return;

  // A stock quantity: a whole number of at least 0; anything else leaves the row as it was.
  function quantity(uid) {
    if (!Object.prototype.hasOwnProperty.call(table, uid))
      return null;
    var value = Number(table[uid]);
    return isFinite(value) && value >= 0 ? Math.floor(value) : null;
  }

  data.SC_PRODUCTS.forEach(function (row) {
    if (!Array.isArray(row))
      return;
    var qty = quantity(String(row[0]));
    // A product that may not be ordered stays so whatever its stock says.
    if (qty !== null && String(row[11]) !== '0')
      row[13] = String(qty);
  });
  data.SC_SUBPRODUCTS.forEach(function (row) {
    if (!Array.isArray(row) || !Array.isArray(row[2]))
      return;
    row[2].forEach(function (variant) {
      if (!Array.isArray(variant))
        return;
      var qty = quantity(String(row[0]) + ':' + String(variant[0]));
      if (qty !== null)
        variant[5] = qty;
    });
  });
})();
