// The shop's tables as the site build writes them (the merchant, coupons, stock states,
// countries, taxes, delivery and payment modes, products and their variants), and the lookups
// that turn their rows into plain objects with numbers. The rows stay as written: the real-time
// stock and the design view change them in place, and every lookup reads them again.

var QXSC_DATA = {
  PM_ORG_NAME: %PM_ORG_NAME%,
  PM_ORG_CONTACT: %PM_ORG_CONTACT%,
  PM_ORG_ADDRESS: %PM_ORG_ADDRESS%,
  PM_ORG_WEBSITE: %PM_ORG_WEBSITE%,
  SC_REBATES: [%SC_REBATES%],
  SC_STOCK_STATES: [%SC_STOCK_STATES%],
  STS_LTD_MIN: %STS_LTD_MIN%,
  SC_COUNTRIES: [%SC_COUNTRIES%],
  SC_TAXES: [%SC_TAXES%],
  SC_DELMODES: [%SC_DELMODES%],
  SC_PAYMODES: [%SC_PAYMODES%],
  SC_PRODUCTS: [%SC_PRODUCTS%],
  SC_SUBPRODUCTS: [%SC_SUBPRODUCTS%]
};

var QXSC = window.QXSC || {};
window.QXSC = QXSC;

(function () {
  'use strict';

  function rows(name) {
    var list = window.QXSC_DATA && window.QXSC_DATA[name];
    return Array.isArray(list) ? list : [];
  }

  var text = QXSC.text;

  function number(value, fallback) {
    var n = QXSC.num(value);
    return isFinite(n) ? n : fallback;
  }

  function list(value) {
    return text(value).split(',').map(function (s) { return s.trim(); })
      .filter(function (s) { return s !== ''; });
  }

  function findRow(name, uid) {
    var all = rows(name);
    for (var i = 0; i < all.length; ++i) {
      if (Array.isArray(all[i]) && text(all[i][0]) === uid)
        return all[i];
    }
    return null;
  }

  // The raw rows of a product, for the scripts that change them in place.
  QXSC.productRow = function (puid) {
    return findRow('SC_PRODUCTS', text(puid));
  };
  QXSC.variantRow = function (puid) {
    return findRow('SC_SUBPRODUCTS', text(puid));
  };

  function pictures(value) {
    return Array.isArray(value) ? value.map(Number).filter(isFinite) : [];
  }

  // The product of a uid as plain values, or null for an unknown uid.
  QXSC.product = function (puid) {
    var r = QXSC.productRow(puid);
    if (!r)
      return null;
    var price = number(r[4], -1);
    var struck = number(r[5], NaN);
    var shipping = text(r[8]);
    var maxQty = Math.floor(number(r[11], -1));
    var message = text(r[16]);
    var caret = message.indexOf('^');
    var product = {
      uid: text(r[0]),
      ref: text(r[1]),
      title: text(r[2]),
      link: text(r[3]),
      price: price < 0 ? null : price,
      struck: isFinite(struck) ? struck : null,
      taxes: list(r[6]),
      weight: Math.max(0, number(r[7], 0)),
      shipCost: shipping === '' || shipping === '/' ? null : number(shipping, null),
      noShipping: shipping === '/',
      excluded: list(r[9]).map(function (c) { return c.toUpperCase(); }),
      maxQty: maxQty < 0 ? -1 : maxQty,
      stock: Math.floor(number(r[13], -1)),
      state: typeof r[14] === 'number' ? r[14] : null,
      picture: text(r[15]),
      custMsg: message === '' ? null : caret < 0 ? { label: message, def: '' }
        : { label: message.slice(0, caret), def: message.slice(caret + 1) },
      file: text(r[17]),
      qtyPrices: (Array.isArray(r[18]) ? r[18] : []).filter(Array.isArray).map(function (p) {
        return [number(p[0], NaN), number(p[1], NaN)];
      }).filter(function (p) { return isFinite(p[0]) && isFinite(p[1]); })
        .sort(function (a, b) { return a[0] - b[0]; }),
      kinds: [],
      variants: []
    };
    if (product.stock < 0)
      product.stock = -1;
    var v = QXSC.variantRow(puid);
    if (v) {
      product.kinds = (Array.isArray(v[1]) ? v[1] : []).filter(Array.isArray).map(function (k) {
        return {
          name: text(k[0]),
          values: (Array.isArray(k[1]) ? k[1] : []).filter(Array.isArray).map(function (x) {
            return {
              id: text(x[0]), name: text(x[1]), dp: number(x[2], 0), dw: number(x[3], 0),
              pictures: pictures(x[4]), picture: text(x[5])
            };
          })
        };
      });
      product.variants = (Array.isArray(v[2]) ? v[2] : []).filter(Array.isArray).map(function (x) {
        var stock = Math.floor(number(x[5], -1));
        return {
          key: text(x[0]), ref: text(x[1]), label: text(x[2]), price: number(x[3], -1),
          weight: number(x[4], -1), stock: stock < 0 ? -1 : stock, pictures: pictures(x[6]),
          picture: text(x[7])
        };
      });
    }
    return product;
  };

  // The values a variant key stands for, one per kind in kind order; null when the key does not
  // split into them. Value ids may differ in length, so every split is tried.
  function chosenValues(kinds, key, index) {
    if (index === kinds.length)
      return key === '' ? [] : null;
    var values = kinds[index].values;
    for (var i = 0; i < values.length; ++i) {
      var id = values[i].id;
      if (key.indexOf(id) === 0) {
        var rest = chosenValues(kinds, key.slice(id.length), index + 1);
        if (rest)
          return [values[i]].concat(rest);
      }
    }
    return null;
  }

  QXSC.chosenValues = function (product, key) {
    return product ? chosenValues(product.kinds, text(key), 0) : null;
  };

  // A line's variant: its own values, or the product's with the chosen values' offsets.
  QXSC.variant = function (puid, key) {
    var p = QXSC.product(puid);
    if (!p)
      return null;
    key = text(key);
    if (p.variants.length === 0) {
      if (key !== '')
        return null;
      return {
        key: '', ref: p.ref, label: '', price: p.price, weight: p.weight, stock: p.stock,
        picture: p.picture, values: [], own: false
      };
    }
    var found = null;
    p.variants.forEach(function (v) {
      if (!found && v.key === key)
        found = v;
    });
    if (!found)
      return null;
    var values = chosenValues(p.kinds, key, 0) || [];
    var dp = 0, dw = 0, picture = '';
    values.forEach(function (value) {
      dp += value.dp;
      dw += value.dw;
      if (!picture && value.picture)
        picture = value.picture;
    });
    var own = found.price >= 0;
    return {
      key: key,
      ref: found.ref || p.ref,
      label: found.label || values.map(function (value) { return value.name; }).join(', '),
      price: own ? found.price : p.price === null ? null : p.price + dp,
      weight: found.weight >= 0 ? found.weight : p.weight + dw,
      stock: found.stock >= 0 ? found.stock : p.stock,
      picture: found.picture || picture || p.picture,
      values: values,
      own: own
    };
  };

  // The unit price of a line: the quantity prices of the product replace its price from their
  // quantity on; a variant with a price of its own keeps it.
  QXSC.unitPrice = function (puid, key, qty) {
    var p = QXSC.product(puid);
    var v = QXSC.variant(puid, key);
    if (!p || !v || v.price === null)
      return NaN;
    if (v.own || p.price === null)
      return v.price;
    var base = p.price;
    var count = Math.floor(number(qty, 1));
    p.qtyPrices.forEach(function (entry) {
      if (count >= entry[0])
        base = entry[1];
    });
    return base + (v.price - p.price);
  };

  function countryOf(r) {
    return {
      name: text(r[0]),
      code: text(r[1]).toUpperCase(),
      stateLabel: text(r[2]),
      states: (Array.isArray(r[3]) ? r[3] : []).filter(Array.isArray).map(function (s) {
        return [text(s[0]), text(s[1]).toUpperCase()];
      })
    };
  }

  QXSC.countries = function () {
    return rows('SC_COUNTRIES').filter(Array.isArray).map(countryOf);
  };

  QXSC.country = function (code) {
    var wanted = text(code).toUpperCase();
    var all = QXSC.countries();
    for (var i = 0; i < all.length; ++i) {
      if (all[i].code === wanted)
        return all[i];
    }
    return null;
  };

  QXSC.stockState = function (id) {
    var all = rows('SC_STOCK_STATES');
    for (var i = 0; i < all.length; ++i) {
      var r = all[i];
      if (Array.isArray(r) && r[0] === id && id !== undefined && id !== null)
        return { id: r[0], picture: text(r[1]), label: text(r[2]), more: r[3] === true };
    }
    return null;
  };

  // How much of a line may be ordered and what its availability shows: the state of the data,
  // limited at or below the shop's threshold; at zero the delay the product names where the shop
  // sells beyond its stock, out of stock where it does not. Out of stock stops every order.
  // limit is the most a line may hold (-1: no limit).
  QXSC.availability = function (puid, key) {
    var p = QXSC.product(puid);
    var v = p ? QXSC.variant(puid, key) : null;
    if (!p || !v)
      return { state: null, stock: 0, orderable: false, limit: 0 };
    var stock = v.stock;
    var id = p.state;
    var threshold = number(window.QXSC_DATA ? window.QXSC_DATA.STS_LTD_MIN : 2, 2);
    var limited = QXSC.cfg('SC_RTSTOCK_LIMITED', false) === true;
    if (stock === 0)
      id = !limited && id !== null && id >= STS_OUT_1 ? id : STS_OUT_DEF;
    else if (stock > 0)
      id = stock <= threshold ? STS_LTD : STS_OK;
    var state = QXSC.stockState(id);
    var limit = p.maxQty;
    if (stock >= 0 && (limited || (state !== null && !state.more)))
      limit = limit < 0 ? stock : Math.min(limit, stock);
    var orderable = limit !== 0 && id !== STS_OUT_DEF;
    return { state: state, stock: stock, orderable: orderable, limit: orderable ? limit : 0 };
  };
})();
