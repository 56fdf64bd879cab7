// The cart: its lines in the tab's storage, the limits they keep, and the order worked out from
// them (prices, quantity prices, rebates and coupons, delivery, taxes of the customer's zone).
// The totals are shown to the visitor only: the order service works the order out again.

var QXSC_CART = {
  PUID_LEN: %PUID_LEN%,
  SC_LANG: %SC_LANG%,
  SC_VENDOR_DATE_FORMAT: %SC_VENDOR_DATE_FORMAT%,
  SC_SHOP_COUNTRY: %SC_SHOP_COUNTRY%,
  SC_USE_COUNTRIES: %SC_USE_COUNTRIES%,
  SC_LOCAL_CURRDEC: %SC_LOCAL_CURRDEC%,
  SC_CURRENCY_CODE: %SC_CURRENCY_CODE%,
  SC_SHOP_UTC_OFFSET: %SC_SHOP_UTC_OFFSET%,
  SC_LOCAL_CURRFORMAT: %SC_LOCAL_CURRFORMAT%,
  SC_LOCAL_WEIGHTDEC: %SC_LOCAL_WEIGHTDEC%,
  SC_LOCAL_WEIGHTFORMAT: %SC_LOCAL_WEIGHTFORMAT%,
  SC_LOCAL_DECIMALSEP: %SC_LOCAL_DECIMALSEP%,
  SC_SHOW_WPRODS_IN_DM: %SC_SHOW_WPRODS_IN_DM%,
  SC_TTCMODE_ENABLED: %SC_TTCMODE_ENABLED%,
  SC_TTCMODE_HIDETAXFOOT: %SC_TTCMODE_HIDETAXFOOT%,
  SC_DELMODE_ENABLED: %SC_DELMODE_ENABLED%,
  SC_PAYMODE_ENABLED: %SC_PAYMODE_ENABLED%,
  SC_ALLOW_SPIN_PDELETE: %SC_ALLOW_SPIN_PDELETE%,
  SC_SHOW_PSHIPCST_BYLINE: %SC_SHOW_PSHIPCST_BYLINE%,
  SC_MAXQTE: %SC_MAXQTE%,
  SC_MINAMOUNT: %SC_MINAMOUNT%,
  SC_MAXAMOUNT: %SC_MAXAMOUNT%,
  SC_MINWEIGHT: %SC_MINWEIGHT%,
  SC_MAXWEIGHT: %SC_MAXWEIGHT%,
  SC_DISPLAY_REFERENCES: %SC_DISPLAY_REFERENCES%,
  SC_REBATES_ENABLED: %SC_REBATES_ENABLED%,
  SC_REB_GLOBAL_ENABLED: %SC_REB_GLOBAL_ENABLED%,
  SC_REB_COUPONS_ENABLED: %SC_REB_COUPONS_ENABLED%,
  SC_CPN_MAXL: %SC_CPN_MAXL%,
  SC_STORAGE_UID: %SC_STORAGE_UID%,
  SC_SC1_UON: %SC_SC1_UON%,
  SC_SEND_MAILS: %SC_SEND_MAILS%,
  SC_LOCAL_PREVIEW: %SC_LOCAL_PREVIEW%,
  SC_DISPLAYSTOCKAVAIL: %SC_DISPLAYSTOCKAVAIL%,
  SC_CENTERPRICEINFO: %SC_CENTERPRICEINFO%,
  SC_SINGLE_PRODUCT_MODE: %SC_SINGLE_PRODUCT_MODE%,
  STR_SC_EMPTY: %STR_SC_EMPTY%,
  STR_PREF_COL: %STR_PREF_COL%,
  STR_PLBL_COL: %STR_PLBL_COL%,
  STR_PPRICEHT_COL: %STR_PPRICEHT_COL%,
  STR_PPRICETTC_COL: %STR_PPRICETTC_COL%,
  STR_PQTE_COL: %STR_PQTE_COL%,
  STR_PPRICEHTTOT_COL: %STR_PPRICEHTTOT_COL%,
  STR_PPRICETTCTOT_COL: %STR_PPRICETTCTOT_COL%,
  STR_PSTOCK_COL: %STR_PSTOCK_COL%,
  STR_PSTOCK_OK: %STR_PSTOCK_OK%,
  IMG_PSTOCK_OK: %IMG_PSTOCK_OK%,
  IMG_PSTOCK_KO: %IMG_PSTOCK_KO%,
  STR_PSTOCK_KO: %STR_PSTOCK_KO%,
  STR_SCTOTAL: %STR_SCTOTAL%,
  STR_TOTALTTC: %STR_TOTALTTC%,
  STR_TOTALHT: %STR_TOTALHT%,
  STR_SUBTOTAL: %STR_SUBTOTAL%,
  STR_EX_DM: %STR_EX_DM%,
  STR_EX_TAXDM: %STR_EX_TAXDM%,
  STR_TAXINC_PREFIX: %STR_TAXINC_PREFIX%,
  STR_BLTAXINC_PREFIX: %STR_BLTAXINC_PREFIX%,
  STR_BLTAXEX_PREFIX: %STR_BLTAXEX_PREFIX%,
  STR_PREF_PM: %STR_PREF_PM%,
  STR_PREF_DM: %STR_PREF_DM%,
  STR_REB_COLOR: %STR_REB_COLOR%,
  STR_ALERT_COLOR: %STR_ALERT_COLOR%,
  STR_REB_BYLINELBL: %STR_REB_BYLINELBL%,
  STR_DM_COUNTRY: %STR_DM_COUNTRY%,
  STR_DM_STATE: %STR_DM_STATE%,
  STR_DM_MODE: %STR_DM_MODE%,
  STR_DM_ADDR: %STR_DM_ADDR%,
  STR_PM_MODE: %STR_PM_MODE%,
  STR_DM_1PROD: %STR_DM_1PROD%,
  STR_DM_NPRODS: %STR_DM_NPRODS%,
  STR_DM_OFFERED: %STR_DM_OFFERED%,
  STR_DM_ERROR: %STR_DM_ERROR%,
  STR_CP_ENTER: %STR_CP_ENTER%,
  STR_PSHIPSUP_LBL: %STR_PSHIPSUP_LBL%,
  STR_PCNTEX_KO: %STR_PCNTEX_KO%,
  STR_PCONFIRMDEL: %STR_PCONFIRMDEL%,
  SC_ADDITEM_NOTIFY: %SC_ADDITEM_NOTIFY%,
  STR_PCONFIRMADD: %STR_PCONFIRMADD%,
  STR_PCONFIRMADDEX: %STR_PCONFIRMADDEX%,
  SC_ADDITEM_DISPLAY: %SC_ADDITEM_DISPLAY%,
  SC_ALERT_TIMEOUT: %SC_ALERT_TIMEOUT%,
  STR_ERR_MAXQTE: %STR_ERR_MAXQTE%,
  STR_ERR_ITEMMAXQTE: %STR_ERR_ITEMMAXQTE%,
  STR_ERR_ITEMABOVEMAXQTE: %STR_ERR_ITEMABOVEMAXQTE%,
  STR_ERR_MINAMOUNT: %STR_ERR_MINAMOUNT%,
  STR_ERR_MAXAMOUNT: %STR_ERR_MAXAMOUNT%,
  STR_ERR_MINWEIGHT: %STR_ERR_MINWEIGHT%,
  STR_ERR_MAXWEIGHT: %STR_ERR_MAXWEIGHT%,
  STR_ERR_NODM: %STR_ERR_NODM%,
  STR_ERR_NOPM: %STR_ERR_NOPM%,
  STR_ERR_STOCK: %STR_ERR_STOCK%,
  STR_ERR_WMAX: %STR_ERR_WMAX%,
  STR_ERR_AMAX: %STR_ERR_AMAX%,
  STR_ERR_QMAX: %STR_ERR_QMAX%,
  STR_ERR_WMIN: %STR_ERR_WMIN%,
  STR_ERR_AMIN: %STR_ERR_AMIN%,
  STR_ERR_QMIN: %STR_ERR_QMIN%,
  STR_ERR_INSC: %STR_ERR_INSC%,
  SC_REB_COUPONS_SENS: %SC_REB_COUPONS_SENS%,
  STR_REB_CPNLBL: %STR_REB_CPNLBL%,
  SC_REB_COUPONS_SALT: %SC_REB_COUPONS_SALT%,
  SC_SHOW_PRODUCT_LINKS: %SC_SHOW_PRODUCT_LINKS%,
  SC_RTSTOCK_LIMITED: %SC_RTSTOCK_LIMITED%
};

var QXSC = window.QXSC || {};
window.QXSC = QXSC;

(function () {
  'use strict';

  function cfg(name, fallback) {
    return QXSC.cfg(name, fallback);
  }

  function flag(name) {
    return cfg(name, false) === true;
  }

  function amount(name) {
    var n = QXSC.num(cfg(name, 0));
    return isFinite(n) ? n : 0;
  }

  var text = QXSC.text;

  function places() {
    var n = QXSC.num(cfg('SC_LOCAL_CURRDEC', 2));
    return isFinite(n) && n >= 0 ? Math.min(10, Math.floor(n)) : 2;
  }

  function round(x) {
    return QXSC.round(x, places());
  }

  function dataRows(name) {
    var list = window.QXSC_DATA && window.QXSC_DATA[name];
    return Array.isArray(list) ? list.filter(Array.isArray) : [];
  }

  // The tab's checkout under way: the customer's country, the chosen modes and the coupon.
  function storedState() {
    var state = QXSC.store.getJSON('order', {});
    return state && typeof state === 'object' ? state : {};
  }

  // Lines

  function encode(value) {
    return encodeURIComponent(value).replace(/\)/g, '%29');
  }

  function readLines() {
    var stored = text(QXSC.store.get('cart'));
    var lines = [];
    stored.split(')').forEach(function (segment) {
      var m = /^([^:=]*):([^:=]*)=(\d{1,9})$/.exec(segment);
      if (!m)
        return;
      var puid, key;
      try {
        puid = decodeURIComponent(m[1]);
        key = decodeURIComponent(m[2]);
      } catch (e) {
        return;
      }
      var qty = parseInt(m[3], 10);
      if (!(qty > 0) || !QXSC.variant(puid, key))
        return;
      var same = lines.filter(function (l) { return l.puid === puid && l.key === key; })[0];
      if (same)
        same.qty += qty;
      else
        lines.push({ puid: puid, key: key, qty: qty });
    });
    return lines;
  }

  var listeners = [];

  // The header's cart popover: made by the DOM from the lines, so every text in it is escaped.
  // Plain blocks only: a popover that cleans its markup keeps them.
  function popover(lines) {
    if (lines.length === 0)
      return '';
    var order = QXSC.order();
    var rows = order.lines.map(function (line) {
      return QXSC.el('div', { class: 'qxsc-popover-line' },
        line.qty + ' \u00d7 ' + line.title + (line.label ? ' (' + line.label + ')' : '') + ' ',
        QXSC.el('strong', null, QXSC.money(line.total)));
    });
    return QXSC.el('div', { class: 'qxsc-popover' }, rows,
      QXSC.el('div', { class: 'qxsc-popover-total' },
        QXSC.el('strong', null, QXSC.lines(cfg('STR_SCTOTAL', '')), ' ', QXSC.money(order.subtotal))))
      .outerHTML;
  }

  function writeLines(lines) {
    var stored = lines.filter(function (l) { return l.qty > 0; }).map(function (l) {
      return encode(l.puid) + ':' + encode(l.key) + '=' + l.qty + ')';
    }).join('');
    QXSC.store.set('cart', stored);
    try {
      var html = popover(lines);
      if (html)
        QXSC.store.set('popover', html);
      else
        QXSC.store.remove('popover');
    } catch (e) {
      QXSC.store.remove('popover');
    }
    if (typeof window.ucc === 'function') {
      try {
        window.ucc();
      } catch (e) {
        // a page without the counter
      }
    }
    listeners.slice().forEach(function (listener) {
      try {
        listener();
      } catch (e) {
        // one broken view must not stop the others
      }
    });
  }

  function total(lines) {
    return lines.reduce(function (sum, l) { return sum + l.qty; }, 0);
  }

  function orderMax() {
    var n = Math.floor(QXSC.num(cfg('SC_MAXQTE', 0)));
    return isFinite(n) && n > 0 ? n : Infinity;
  }

  function wholeQuantity(qty) {
    var n = Math.floor(QXSC.num(typeof qty === 'number' ? qty : text(qty)));
    return isFinite(n) ? n : 1;
  }

  // The most a line may hold: its item's limit, and the product's per-order maximum less what its
  // other variants' lines hold (the order service counts the product whole).
  function lineLimit(availability, lines, puid, key) {
    var limit = availability.limit >= 0 ? availability.limit : Infinity;
    var p = QXSC.product(puid);
    if (!p || p.maxQty < 0)
      return limit;
    var others = lines.filter(function (l) {
      return l.puid === puid && l.key !== key;
    }).reduce(function (sum, l) { return sum + l.qty; }, 0);
    return Math.min(limit, Math.max(0, p.maxQty - others));
  }

  // Puts qty (whole, at least 1) on the line, as much as the item's and the order's limits
  // allow; adding puts it on top of what the line holds.
  function place(puid, key, qty, adding) {
    key = text(key);
    puid = text(puid);
    if (!QXSC.variant(puid, key))
      return { ok: false, error: cfg('STR_ERR_INSC', ''), qty: 0 };
    var availability = QXSC.availability(puid, key);
    if (!availability.orderable)
      return { ok: false, error: cfg('STR_PSTOCK_KO', ''), qty: 0 };
    var lines = readLines();
    var line = lines.filter(function (l) { return l.puid === puid && l.key === key; })[0];
    var held = line ? line.qty : 0;
    var wanted = Math.max(1, wholeQuantity(qty));
    if (adding)
      wanted += held;
    var itemMax = lineLimit(availability, lines, puid, key);
    // Where the product's other lines take part of its maximum, the message names the maximum.
    var shownMax = itemMax < (availability.limit >= 0 ? availability.limit : Infinity)
      ? QXSC.product(puid).maxQty : itemMax;
    var room = orderMax() - (total(lines) - held);
    if ((adding && held >= itemMax) || itemMax <= 0)
      return { ok: false, error: QXSC.fill(cfg('STR_ERR_ITEMMAXQTE', ''), { MAX: shownMax }), qty: 0 };
    if (room <= 0 || (adding && held >= room))
      return { ok: false, error: QXSC.fill(cfg('STR_ERR_MAXQTE', ''), { MAX: orderMax() }), qty: 0 };
    var placed = Math.min(wanted, itemMax, room);
    var error = '';
    if (placed < wanted)
      error = placed === itemMax ? QXSC.fill(cfg('STR_ERR_ITEMABOVEMAXQTE', ''), { MAX: shownMax })
        : QXSC.fill(cfg('STR_ERR_MAXQTE', ''), { MAX: orderMax() });
    if (line)
      line.qty = placed;
    else
      lines.push({ puid: puid, key: key, qty: placed });
    writeLines(lines);
    return { ok: true, error: error, qty: placed - (adding ? held : 0) };
  }

  QXSC.cart = {
    lines: function () {
      return readLines();
    },
    add: function (puid, key, qty) {
      return place(puid, key, qty === undefined ? 1 : qty, true);
    },
    set: function (puid, key, qty) {
      if (wholeQuantity(qty) <= 0) {
        QXSC.cart.remove(puid, key);
        return { ok: true, error: '', qty: 0 };
      }
      return place(puid, key, qty, false);
    },
    remove: function (puid, key) {
      writeLines(readLines().filter(function (l) {
        return !(l.puid === text(puid) && l.key === text(key));
      }));
    },
    clear: function () {
      writeLines([]);
    },
    count: function () {
      return total(readLines());
    },
    // The most a line may hold now: the item's limit and what the order still takes.
    room: function (puid, key) {
      var availability = QXSC.availability(puid, key);
      if (!availability.orderable)
        return 0;
      var lines = readLines();
      var held = lines.filter(function (l) {
        return l.puid === text(puid) && l.key === text(key);
      }).reduce(function (sum, l) { return sum + l.qty; }, 0);
      var room = orderMax() - (total(lines) - held);
      return Math.max(0, Math.min(lineLimit(availability, lines, text(puid), text(key)), room));
    },
    // The customer's text of a line (the products that ask for one); with text, stores it.
    message: function (puid, key, value) {
      var messages = QXSC.store.getJSON('messages', {});
      var id = encode(text(puid)) + ':' + encode(text(key));
      if (value === undefined)
        return text(messages[id]);
      messages[id] = text(value).slice(0, 2000);
      QXSC.store.setJSON('messages', messages);
      return messages[id];
    },
    // Calls listener after every change of the cart.
    listen: function (listener) {
      if (typeof listener === 'function' && listeners.indexOf(listener) < 0)
        listeners.push(listener);
    },
    unlisten: function (listener) {
      listeners = listeners.filter(function (l) { return l !== listener; });
    }
  };

  // Zones

  function shopZone() {
    var code = text(cfg('SC_SHOP_COUNTRY', '')).toUpperCase();
    return { country: code.slice(0, 2), state: code.slice(2) };
  }

  function customerZone(state) {
    if (state && text(state.country) !== '')
      return { country: text(state.country).toUpperCase(), state: text(state.state).toUpperCase() };
    return shopZone();
  }

  function countryName(code) {
    var country = QXSC.country(code);
    return country ? country.name : code;
  }

  function inZoneList(codes, zone) {
    return codes.some(function (code) {
      return code === zone.country || (zone.state !== '' && code === zone.country + zone.state);
    });
  }

  function codeList(value) {
    return text(value).toUpperCase().split(/[\s,;]+/).map(function (code) {
      return code.split(':')[0];
    }).filter(function (code) { return code !== ''; });
  }

  // The value of a tax for a zone: "FR,BE:20,DE:19/USCA:7.25"; entries without a value of their
  // own take the next value of their group. The customer's country and state entry wins over
  // the country's. null when the zone pays no such tax.
  function zoneValue(zones, zone) {
    var byCountry = null;
    var byState = null;
    text(zones).split('/').forEach(function (group) {
      var pending = [];
      group.split(',').forEach(function (entry) {
        var at = entry.indexOf(':');
        pending.push(entry.slice(0, at < 0 ? entry.length : at).trim().toUpperCase());
        if (at < 0)
          return;
        var value = QXSC.num(entry.slice(at + 1));
        var codes = pending;
        pending = [];
        if (!isFinite(value))
          return;
        codes.forEach(function (code) {
          if (zone.state !== '' && code === zone.country + zone.state && byState === null)
            byState = value;
          else if (code === zone.country && byCountry === null)
            byCountry = value;
        });
      });
    });
    return byState !== null ? byState : byCountry;
  }

  function taxRow(uid) {
    return dataRows('SC_TAXES').filter(function (r) { return text(r[0]) === uid; })[0] || null;
  }

  // The taxes of a price for a zone: the sum of the percentages, the sum of the fixed amounts
  // per unit, and each tax with its value.
  function taxesFor(uids, zone) {
    var result = { rate: 0, fixed: 0, each: [] };
    uids.forEach(function (uid) {
      var row = taxRow(uid);
      if (!row)
        return;
      var value = zoneValue(row[1], zone);
      if (value === null)
        return;
      var isRate = text(row[3]) === 'rate';
      if (isRate)
        result.rate += value;
      else
        result.fixed += value;
      result.each.push({ uid: uid, label: text(row[2]), rate: isRate, value: value });
    });
    return result;
  }

  // A price as the customer pays it, and the taxes in it. With taxes included the price holds the
  // taxes of the shop's own zone: those come off and the customer's own go on.
  function priced(unit, qty, uids, zone) {
    var customer = taxesFor(uids, zone);
    var net = unit;
    if (flag('SC_TTCMODE_ENABLED')) {
      var shop = taxesFor(uids, shopZone());
      net = (unit - shop.fixed) / (1 + shop.rate / 100);
    }
    var taxes = customer.each.map(function (t) {
      return { uid: t.uid, label: t.label, value: t.value,
        amount: t.rate ? net * qty * t.value / 100 : t.value * qty };
    });
    var shown = flag('SC_TTCMODE_ENABLED') ? net * (1 + customer.rate / 100) + customer.fixed : net;
    return { unit: shown, net: net, taxes: taxes };
  }

  // Rates

  // A delivery price from a rate text "(max:unit?min)rows": rows "limit:price" joined by "/";
  // the price of the highest limit the measure is above, else the starting row (the lowest).
  // Above the maximum the maximum's price plus the unit price for each unit beyond it, or not
  // offered without one; below the minimum not offered (null).
  // The price of a rate text for a measure, or why the mode is refused ("max" or "min", with the
  // limit); null for a text that holds no rows.
  function rateOf(rateText, measure) {
    var textValue = text(rateText).trim();
    var value = QXSC.num(measure);
    if (textValue === '' || !isFinite(value))
      return null;
    var max = NaN, unit = NaN, min = NaN;
    var head = /^\(([^)]*)\)/.exec(textValue);
    if (head) {
      textValue = textValue.slice(head[0].length);
      var limits = /^([^:?]*)(?::([^?]*))?(?:\?(.*))?$/.exec(head[1]);
      if (!limits)
        return null;
      max = QXSC.num(text(limits[1]));
      unit = QXSC.num(text(limits[2]));
      min = QXSC.num(text(limits[3]));
    }
    var rows = [];
    textValue.split('/').forEach(function (row) {
      // A price alone is a table of one row: the same price for every measure.
      var parts = row.split(':');
      if (parts.length > 2)
        return;
      var limit = parts.length === 2 ? QXSC.num(parts[0]) : 0;
      var price = QXSC.num(parts[parts.length - 1]);
      if (isFinite(limit) && isFinite(price))
        rows.push([limit, price]);
    });
    if (rows.length === 0)
      return null;
    rows.sort(function (a, b) { return b[0] - a[0]; });
    if (isFinite(min) && value < min)
      return { price: null, refused: 'min', limit: min };
    var priceAt = function (m) {
      for (var i = 0; i < rows.length; ++i) {
        if (m > rows[i][0])
          return rows[i][1];
      }
      return rows[rows.length - 1][1];
    };
    if (isFinite(max) && value > max) {
      if (!isFinite(unit))
        return { price: null, refused: 'max', limit: max };
      return { price: priceAt(max) + unit * (value - max) };
    }
    return { price: priceAt(value) };
  }

  // A delivery price from a rate text "(max:unit?min)rows": rows "limit:price" joined by "/";
  // the price of the highest limit the measure is above, else the starting row (the lowest).
  // Above the maximum the maximum's price plus the unit price for each unit beyond it, or not
  // offered without one; below the minimum not offered (null).
  QXSC.rate = function (rateText, measure) {
    var rate = rateOf(rateText, measure);
    return rate === null ? null : rate.price;
  };

  // Rebates

  function today() {
    var d = new Date();
    var two = function (n) { return (n < 10 ? '0' : '') + n; };
    return String(d.getFullYear()) + two(d.getMonth() + 1) + two(d.getDate());
  }

  function rebateRows() {
    if (!flag('SC_REBATES_ENABLED'))
      return [];
    return dataRows('SC_REBATES').map(function (r) {
      return {
        digest: text(r[0]).toLowerCase(), label: text(r[1]), scope: text(r[2]).trim(),
        type: text(r[3]), value: QXSC.num(r[4]), minimum: QXSC.num(r[5]),
        start: text(r[6]), end: text(r[7]), shippingType: text(r[8])
      };
    }).filter(function (r) {
      var t = today();
      return isFinite(r.value) && (r.start === '' || t >= r.start) && (r.end === '' || t <= r.end);
    });
  }

  function couponDigest(code) {
    var typed = flag('SC_REB_COUPONS_SENS') ? code : code.toUpperCase();
    return String(QXSC.md5(text(cfg('SC_REB_COUPONS_SALT', '')) + typed)).toLowerCase();
  }

  function scopePatterns(scope) {
    return scope.split(',').map(function (s) { return s.trim(); }).filter(function (s) {
      return s !== '';
    }).map(function (s) {
      var pattern = s.split('*').map(function (part) {
        return part.replace(/[.+?^${}()|[\]\\]/g, '\\$&');
      }).join('.*');
      return new RegExp('^' + pattern + '$', 'i');
    });
  }

  // The lines a rebate covers: all for a rebate of the whole order, else those whose reference
  // (the variant's or the product's) matches one of the scope's patterns.
  function coveredLines(rebate, lines) {
    if (rebate.scope === '')
      return lines;
    var patterns = scopePatterns(rebate.scope);
    return lines.filter(function (line) {
      return patterns.some(function (p) { return p.test(line.ref) || p.test(line.productRef); });
    });
  }

  // What a rebate takes off the goods, or why it does not apply.
  function rebateAmount(rebate, lines, subtotal) {
    var covered = coveredLines(rebate, lines);
    if (covered.length === 0)
      return { amount: 0, error: cfg('STR_ERR_INSC', '') };
    var base = covered.reduce(function (sum, l) { return sum + l.total; }, 0);
    var count = covered.reduce(function (sum, l) { return sum + l.qty; }, 0);
    var minimum = isFinite(rebate.minimum) ? rebate.minimum : 0;
    if (rebate.type === 'qte') {
      var step = Math.max(1, Math.floor(minimum));
      var offered = covered.reduce(function (sum, l) {
        return sum + Math.min(l.total, Math.floor(l.qty / step) * rebate.value * l.unit);
      }, 0);
      return offered > 0 ? { amount: offered, error: '' }
        : { amount: 0, error: QXSC.fill(cfg('STR_ERR_QMIN', ''), { MIN: step }) };
    }
    if (rebate.scope === '' && subtotal < minimum)
      return { amount: 0, error: QXSC.fill(cfg('STR_ERR_MINAMOUNT', ''), { MIN: QXSC.money(minimum) }) };
    if (rebate.scope !== '' && count < minimum)
      return { amount: 0, error: QXSC.fill(cfg('STR_ERR_QMIN', ''), { MIN: minimum }) };
    if (rebate.type === 'percent')
      return { amount: base * Math.min(1, Math.max(0, rebate.value)), error: '' };
    if (rebate.type === 'shipping')
      return { amount: 0, error: '' };
    return { amount: Math.min(base, Math.max(0, rebate.value)), error: '' };
  }

  // True when a shipping rebate is a share of the delivery price (a percentage, which arrives as
  // a share of at most 1), false when it is an amount. The data names the kind; data without it
  // predates the kind, and then a value of at most 1 was a share.
  function shareOf(rebate) {
    if (rebate.shippingType !== '')
      return rebate.shippingType === 'percent';
    return rebate.value <= 1;
  }

  // The rebates that apply: the automatic ones and the coupon the customer typed.
  function rebatesFor(state, lines, subtotal) {
    var result = { goods: [], shipping: [], coupon: null, couponError: '' };
    var code = text(state.cpn).trim();
    var maxLength = Math.floor(QXSC.num(cfg('SC_CPN_MAXL', 20)));
    if (isFinite(maxLength) && maxLength > 0)
      code = code.slice(0, maxLength);
    var couponsOn = flag('SC_REB_COUPONS_ENABLED');
    var digest = code !== '' && couponsOn ? couponDigest(code) : '';
    var found = false;
    rebateRows().forEach(function (rebate) {
      var automatic = rebate.digest === '';
      if (automatic ? !flag('SC_REB_GLOBAL_ENABLED') : digest === '' || rebate.digest !== digest)
        return;
      var label = rebate.label || cfg('STR_REB_BYLINELBL', '');
      if (!automatic) {
        found = true;
        var prefix = text(cfg('STR_REB_CPNLBL', ''));
        if (prefix !== '')
          label = prefix + ' ' + code + (rebate.label ? ' - ' + rebate.label : '');
      }
      var applied = rebateAmount(rebate, lines, subtotal);
      if (applied.error !== '') {
        if (!automatic)
          result.couponError = applied.error;
        return;
      }
      if (!automatic)
        result.coupon = { code: code, label: rebate.label };
      if (rebate.type === 'shipping')
        result.shipping.push({ label: label, value: rebate.value, share: shareOf(rebate) });
      else if (applied.amount > 0)
        result.goods.push({ label: label, amount: round(applied.amount) });
    });
    if (code !== '' && !found)
      result.couponError = cfg('STR_ERR_INSC', '');
    return result;
  }

  // Delivery

  // The goods of the cart for a state, before any delivery.
  function goods(state) {
    var zone = customerZone(state);
    var lines = [];
    readLines().forEach(function (l) {
      var p = QXSC.product(l.puid);
      var v = QXSC.variant(l.puid, l.key);
      if (!p || !v)
        return;
      var unit = QXSC.unitPrice(l.puid, l.key, l.qty);
      if (!isFinite(unit))
        unit = 0;
      var price = priced(unit, l.qty, p.taxes, zone);
      var availability = QXSC.availability(l.puid, l.key);
      lines.push({
        puid: l.puid, key: l.key, qty: l.qty, ref: v.ref, productRef: p.ref, title: p.title,
        label: v.key === '' ? '' : v.label, unit: round(price.unit), total: round(price.unit * l.qty),
        net: price.net * l.qty,
        taxes: price.taxes.map(function (t) { return { uid: t.uid, amount: t.amount }; }),
        taxDetail: price.taxes,
        weight: p.noShipping ? 0 : v.weight * l.qty,
        physical: !p.noShipping,
        shipCost: p.shipCost,
        picture: v.picture || p.picture, link: p.link,
        stockOk: availability.orderable && (availability.limit < 0 || l.qty <= availability.limit),
        state: availability.state,
        excluded: p.excluded.indexOf(zone.country) >= 0,
        msg: QXSC.cart.message(l.puid, l.key)
      });
    });
    var subtotal = round(lines.reduce(function (sum, l) { return sum + l.total; }, 0));
    return {
      zone: zone, lines: lines, subtotal: subtotal,
      count: lines.reduce(function (sum, l) { return sum + l.qty; }, 0),
      weight: lines.reduce(function (sum, l) { return sum + l.weight; }, 0)
    };
  }

  var freeModeUid = '00000';

  // Modes refused by their limits in the last working-out, by uid, with their message.
  var refusals = {};

  function modesFor(state, base, rebates) {
    refusals = {};
    var zone = base.zone;
    var rows = dataRows('SC_DELMODES');
    var fixedOnly = rows.length === 0 || rows.every(function (r) { return text(r[0]) === freeModeUid; });
    if (!flag('SC_DELMODE_ENABLED') || fixedOnly) {
      var countries = rows.length > 0 && Array.isArray(rows[0][3]) && Array.isArray(rows[0][3][0])
        ? codeList(rows[0][3][0][0]) : [];
      if (countries.length > 0 && !inZoneList(countries, zone))
        return [];
      return [{
        uid: freeModeUid, name: '', mode: 'order', zone: 0, price: 0, full: 0, description: '',
        icon: '', noRebate: false, widget: '', taxes: [], offered: false
      }];
    }
    var physical = base.lines.filter(function (l) { return l.physical; });
    var measures = {
      amount: physical.reduce(function (sum, l) { return sum + l.total; }, 0),
      weight: physical.reduce(function (sum, l) { return sum + l.weight; }, 0),
      quantity: physical.reduce(function (sum, l) { return sum + l.qty; }, 0)
    };
    var extra = physical.reduce(function (sum, l) {
      return sum + (l.shipCost !== null && isFinite(l.shipCost) ? l.shipCost * l.qty : 0);
    }, 0);
    var modes = [];
    rows.forEach(function (r) {
      var zones = Array.isArray(r[3]) ? r[3].filter(Array.isArray) : [];
      var index = -1;
      zones.forEach(function (z, i) {
        if (index < 0 && inZoneList(codeList(z[0]), zone))
          index = i;
      });
      if (index < 0)
        return;
      var z = zones[index];
      var price = 0;
      if (physical.length > 0) {
        var found = [];
        var refused = null;
        [[z[1], measures.amount, 'A', QXSC.money], [z[2], measures.weight, 'W', QXSC.weight],
          [z[3], measures.quantity, 'Q', String]].forEach(function (table) {
          var rate = rateOf(table[0], table[1]);
          if (rate === null)
            return;
          if (rate.price !== null)
            found.push(rate.price);
          else if (!refused)
            refused = QXSC.fill(cfg('STR_ERR_' + table[2] + (rate.refused === 'max' ? 'MAX' : 'MIN'), ''),
              rate.refused === 'max' ? { MAX: table[3](rate.limit) } : { MIN: table[3](rate.limit) });
        });
        if (refused !== null) {
          // Kept for the message when the customer had chosen this mode.
          refusals[text(r[0])] = refused;
          return;
        }
        price = (found.length ? Math.min.apply(null, found) : 0) + extra;
      }
      var taxed = priced(price, 1, text(z[4]).split(/[\s,;]+/).filter(Boolean), zone);
      var full = round(taxed.unit);
      var noRebate = r[4] === true;
      var share = 0;
      if (!noRebate) {
        rebates.shipping.forEach(function (rebate) {
          share += rebate.share ? rebate.value : rebate.value / Math.max(full, 0.000001);
        });
      }
      share = Math.min(1, Math.max(0, share));
      var widget = text(r[6]);
      modes.push({
        uid: text(r[0]), name: text(r[1]), mode: text(r[2]), zone: index,
        price: round(full * (1 - share)), full: full, description: text(z[5]), icon: text(z[6]),
        noRebate: noRebate, widget: widget,
        taxes: taxed.taxes.map(function (t) {
          return { uid: t.uid, amount: t.amount * (1 - share) };
        }),
        offered: share > 0 && full > 0 && round(full * (1 - share)) === 0
      });
    });
    return modes;
  }

  QXSC.delivery = function (state, order) {
    var s = state || storedState();
    var base = order && order.lines && order.zone ? order : goods(s);
    var rebates = rebatesFor(s, base.lines, base.subtotal);
    return modesFor(s, base, rebates);
  };

  // The worked-out order of the cart for a checkout state (the stored one by default).
  QXSC.order = function (state) {
    var s = state || storedState();
    var base = goods(s);
    var errors = [];
    var rebates = rebatesFor(s, base.lines, base.subtotal);
    var rebateTotal = Math.min(base.subtotal,
      rebates.goods.reduce(function (sum, r) { return sum + r.amount; }, 0));
    var factor = base.subtotal > 0 ? (base.subtotal - rebateTotal) / base.subtotal : 1;
    var modes = modesFor(s, base, rebates);
    var shipping = null;
    modes.forEach(function (m) {
      if (!shipping && m.uid === text(s.dm) && (s.dz === undefined || s.dz === '' ||
          Number(s.dz) === m.zone))
        shipping = m;
    });
    if (!shipping && modes.length === 1 && modes[0].uid === freeModeUid)
      shipping = modes[0];

    var taxes = [];
    var addTax = function (uid, value) {
      var row = taxRow(uid);
      var tax = taxes.filter(function (t) { return t.uid === uid; })[0];
      if (!tax) {
        var rate = zoneValue(row ? row[1] : '', base.zone);
        tax = { uid: uid, label: QXSC.fill(row ? text(row[2]) : uid, { RATE: rate === null ? '' : rate }),
          amount: 0 };
        taxes.push(tax);
      }
      tax.amount += value;
    };
    base.lines.forEach(function (line) {
      line.taxes.forEach(function (t) {
        t.amount = round(t.amount * factor);
        addTax(t.uid, t.amount);
      });
    });
    if (shipping)
      shipping.taxes.forEach(function (t) { addTax(t.uid, t.amount); });
    taxes.forEach(function (t) { t.amount = round(t.amount); });
    var taxTotal = taxes.reduce(function (sum, t) { return sum + t.amount; }, 0);

    var name = countryName(base.zone.country);
    if (base.count > orderMax())
      errors.push(QXSC.fill(cfg('STR_ERR_MAXQTE', ''), { MAX: orderMax() }));
    var minAmount = amount('SC_MINAMOUNT');
    var maxAmount = amount('SC_MAXAMOUNT');
    var minWeight = amount('SC_MINWEIGHT');
    var maxWeight = amount('SC_MAXWEIGHT');
    if (base.lines.length > 0) {
      if (minAmount > 0 && base.subtotal < minAmount)
        errors.push(QXSC.fill(cfg('STR_ERR_MINAMOUNT', ''), { MIN: QXSC.money(minAmount) }));
      if (maxAmount > 0 && base.subtotal > maxAmount)
        errors.push(QXSC.fill(cfg('STR_ERR_MAXAMOUNT', ''), { MAX: QXSC.money(maxAmount) }));
      if (minWeight > 0 && base.weight < minWeight)
        errors.push(QXSC.fill(cfg('STR_ERR_MINWEIGHT', ''), { MIN: QXSC.weight(minWeight) }));
      if (maxWeight > 0 && base.weight > maxWeight)
        errors.push(QXSC.fill(cfg('STR_ERR_MAXWEIGHT', ''), { MAX: QXSC.weight(maxWeight) }));
      if (base.lines.some(function (l) { return !l.stockOk; }))
        errors.push(cfg('STR_ERR_STOCK', ''));
      base.lines.forEach(function (l) {
        if (l.excluded)
          errors.push(QXSC.fill(cfg('STR_PCNTEX_KO', ''), { PROD: l.title, C: name }));
      });
      // A mode refused by its limits says which; a country without any mode is not delivered.
      var refused = Object.keys(refusals);
      var refusal = refusals[text(s.dm)] || (modes.length === 0 && refused.length > 0
        ? refusals[refused[0]] : '');
      if (!shipping && refusal)
        errors.push(refusal);
      else if (modes.length === 0)
        errors.push(QXSC.fill(cfg('STR_ERR_NODM', ''), { C: name }));
    }

    var shippingPrice = shipping ? shipping.price : 0;
    var goodsTotal = base.subtotal - rebateTotal;
    var totalAmount = flag('SC_TTCMODE_ENABLED') ? goodsTotal + shippingPrice
      : goodsTotal + shippingPrice + taxTotal;
    return {
      lines: base.lines.map(function (l) {
        return {
          puid: l.puid, key: l.key, qty: l.qty, ref: l.ref, title: l.title, label: l.label,
          unit: l.unit, total: l.total, taxes: l.taxes, weight: l.weight, picture: l.picture,
          link: l.link, stockOk: l.stockOk, msg: l.msg, state: l.state, excluded: l.excluded,
          physical: l.physical
        };
      }),
      country: base.zone.country,
      state: base.zone.state,
      count: base.count,
      weight: base.weight,
      subtotal: base.subtotal,
      rebates: rebates.goods,
      coupon: rebates.coupon,
      couponError: rebates.couponError,
      shipping: shipping ? { uid: shipping.uid, name: shipping.name, price: shipping.price,
        zone: shipping.zone, full: shipping.full } : null,
      modes: modes,
      taxes: taxes,
      taxIncluded: flag('SC_TTCMODE_ENABLED'),
      total: round(totalAmount),
      errors: errors
    };
  };

  // Payment modes

  QXSC.paymodes = function (state) {
    var zone = customerZone(state || storedState());
    return dataRows('SC_PAYMODES').map(function (r) {
      return {
        id: text(r[0]), description: text(r[1]), zones: text(r[2]), callback: text(r[4]),
        icon: text(r[6]), instructions: text(r[7]), script: text(r[8])
      };
    }).filter(function (mode) {
      var codes = codeList(mode.zones);
      return codes.length === 0 || inZoneList(codes, zone);
    });
  };

  // Back to the shop from the cart: the shop's main catalogue when the site has one.
  QXSC.backToShop = function () {
    javascript:history.go(-1);
  };

  // Drawing

  function cell(tag, attrs) {
    var children = Array.prototype.slice.call(arguments, 2);
    return QXSC.el.apply(null, [tag, attrs].concat(children));
  }

  function lineName(line) {
    var title = line.title + (line.label ? ' (' + line.label + ')' : '');
    if (flag('SC_SHOW_PRODUCT_LINKS') && line.link !== '')
      return QXSC.el('a', { href: line.link }, title);
    return title;
  }

  function availabilityCell(line) {
    var ok = line.stockOk;
    var picture = text(cfg(ok ? 'IMG_PSTOCK_OK' : 'IMG_PSTOCK_KO', ''));
    var label = text(cfg(ok ? 'STR_PSTOCK_OK' : 'STR_PSTOCK_KO', ''));
    return [picture ? QXSC.el('img', {
      src: '_qxsc/' + picture, alt: '', width: 16, height: 16,
      style: { 'vertical-align': 'middle', 'margin-right': '4px' }
    }) : null, QXSC.lines(label)];
  }

  var drawn = typeof WeakMap === 'function' ? new WeakMap() : null;

  function resolve(container) {
    if (typeof container === 'string')
      return document.querySelector(container);
    if (container && container.jquery)
      return container[0] || null;
    return container || null;
  }

  // Draws the cart into container and again after every change; editable adds the quantity
  // fields, the removal buttons and the coupon field.
  QXSC.renderCart = function (container, editable) {
    var target = resolve(container);
    if (!target)
      return;
    var draw = function () {
      if (!target.isConnected && drawn) {
        QXSC.cart.unlisten(draw);
        return;
      }
      target.textContent = '';
      target.appendChild(cartView(editable === true, draw));
    };
    if (drawn) {
      var previous = drawn.get(target);
      if (previous)
        QXSC.cart.unlisten(previous);
      drawn.set(target, draw);
    }
    QXSC.cart.listen(draw);
    draw();
  };

  function cartView(editable, redraw) {
    var order = QXSC.order();
    var view = QXSC.el('div', { class: 'qxsc-cart' });
    if (order.lines.length === 0) {
      view.appendChild(QXSC.el('p', { class: 'qxsc-empty' }, QXSC.lines(cfg('STR_SC_EMPTY', ''))));
      if (editable)
        view.appendChild(backButton());
      return view;
    }
    var ttc = order.taxIncluded;
    var refs = flag('SC_DISPLAY_REFERENCES');
    var stock = flag('SC_DISPLAYSTOCKAVAIL');
    var head = [
      refs ? cell('th', null, QXSC.lines(cfg('STR_PREF_COL', ''))) : null,
      cell('th', null, QXSC.lines(cfg('STR_PLBL_COL', ''))),
      cell('th', { class: 'qxsc-num' }, QXSC.lines(cfg(ttc ? 'STR_PPRICETTC_COL' : 'STR_PPRICEHT_COL', ''))),
      cell('th', { class: 'qxsc-num' }, QXSC.lines(cfg('STR_PQTE_COL', ''))),
      stock ? cell('th', null, QXSC.lines(cfg('STR_PSTOCK_COL', ''))) : null,
      cell('th', { class: 'qxsc-num' },
        QXSC.lines(cfg(ttc ? 'STR_PPRICETTCTOT_COL' : 'STR_PPRICEHTTOT_COL', ''))),
      editable ? cell('th', null) : null
    ];
    var body = order.lines.map(function (line) {
      return lineRow(line, editable, refs, stock, redraw);
    });
    view.appendChild(QXSC.el('table', { class: 'table table-striped qxsc-lines' },
      QXSC.el('thead', null, QXSC.el('tr', null, head)), QXSC.el('tbody', null, body)));
    if (editable && flag('SC_REBATES_ENABLED') && flag('SC_REB_COUPONS_ENABLED'))
      view.appendChild(couponField(order, redraw));
    view.appendChild(totals(order));
    if (order.errors.length > 0) {
      view.appendChild(QXSC.el('div', {
        class: 'qxsc-errors', role: 'alert', style: { color: text(cfg('STR_ALERT_COLOR', '#000080')) }
      }, order.errors.map(function (e) { return QXSC.el('p', null, QXSC.lines(e)); })));
    }
    if (editable)
      view.appendChild(backButton());
    return view;
  }

  function lineRow(line, editable, refs, stock, redraw) {
    var quantity = String(line.qty);
    if (editable) {
      var room = QXSC.cart.room(line.puid, line.key);
      quantity = QXSC.el('input', {
        type: 'number', class: 'qxsc-qty input-mini', min: 1, max: room > 0 && room < Infinity ? room : null,
        step: 1, value: line.qty, 'aria-label': text(cfg('STR_PQTE_COL', '')),
        on: {
          change: function (event) {
            var result = QXSC.cart.set(line.puid, line.key, event.target.value);
            if (result.error)
              QXSC.message(result.error, 'error');
            redraw();
          }
        }
      });
    }
    var p = QXSC.product(line.puid);
    var name = [lineName(line)];
    if (p && p.custMsg) {
      if (editable) {
        name.push(QXSC.el('div', { class: 'qxsc-line-msg' },
          QXSC.el('label', null, QXSC.lines(p.custMsg.label)),
          QXSC.el('input', {
            type: 'text', class: 'qxsc-msg', maxlength: 2000,
            value: line.msg !== '' ? line.msg : p.custMsg.def,
            on: { change: function (event) { QXSC.cart.message(line.puid, line.key, event.target.value); } }
          })));
      } else if (line.msg !== '') {
        name.push(QXSC.el('div', { class: 'qxsc-line-msg' }, line.msg));
      }
    }
    return QXSC.el('tr', { 'data-puid': line.puid, 'data-key': line.key },
      refs ? cell('td', { class: 'qxsc-ref' }, line.ref) : null,
      cell('td', { class: 'qxsc-name' }, name),
      cell('td', { class: 'qxsc-num qxsc-unit' }, QXSC.money(line.unit)),
      cell('td', { class: 'qxsc-num' }, quantity),
      stock ? cell('td', { class: 'qxsc-stock' }, availabilityCell(line)) : null,
      cell('td', { class: 'qxsc-num qxsc-total' }, QXSC.money(line.total)),
      editable ? cell('td', null, QXSC.el('button', {
        type: 'button', class: 'btn btn-mini qxsc-remove', 'aria-label': '\u00d7',
        on: {
          click: function () {
            var question = QXSC.plain(QXSC.fill(cfg('STR_PCONFIRMDEL', ''), { PROD: line.title }));
            if (question === '' || window.confirm(question))
              QXSC.cart.remove(line.puid, line.key);
          }
        }
      }, '\u00d7')) : null);
  }

  function couponField(order, redraw) {
    var input = QXSC.el('input', {
      type: 'text', class: 'qxsc-coupon', maxlength: Math.floor(QXSC.num(cfg('SC_CPN_MAXL', 20))) || 20,
      value: order.coupon ? order.coupon.code : text(storedState().cpn), autocomplete: 'off'
    });
    var apply = function () {
      var state = storedState();
      state.cpn = input.value.trim();
      QXSC.store.setJSON('order', state);
      redraw();
    };
    input.addEventListener('keydown', function (event) {
      if (event.key === 'Enter') {
        event.preventDefault();
        apply();
      }
    });
    var ok = window.QXSC_DELMODE && window.QXSC_DELMODE.BTN_OK ? window.QXSC_DELMODE.BTN_OK : 'OK';
    return QXSC.el('div', { class: 'qxsc-coupon-field' },
      QXSC.el('label', null, QXSC.lines(cfg('STR_CP_ENTER', '')), ' ', input),
      ' ', QXSC.el('button', { type: 'button', class: 'btn qxsc-coupon-apply', on: { click: apply } }, ok),
      order.couponError ? QXSC.el('div', {
        class: 'qxsc-coupon-error', style: { color: text(cfg('STR_ALERT_COLOR', '#000080')) }
      }, QXSC.lines(order.couponError)) : null,
      order.coupon ? QXSC.el('div', {
        class: 'qxsc-coupon-ok', style: { color: text(cfg('STR_REB_COLOR', '#008000')) }
      }, order.coupon.label || order.coupon.code) : null);
  }

  function totalRow(label, value, attrs) {
    return QXSC.el('tr', attrs || null, QXSC.el('th', { style: { 'text-align': 'right' } }, label),
      QXSC.el('td', { class: 'qxsc-num', style: { 'text-align': 'right' } }, value));
  }

  function totals(order) {
    var rows = [totalRow(QXSC.lines(cfg('STR_SCTOTAL', '')), QXSC.money(order.subtotal),
      { class: 'qxsc-subtotal' })];
    order.rebates.forEach(function (r) {
      rows.push(totalRow(r.label, '-' + QXSC.money(r.amount),
        { class: 'qxsc-rebate', style: { color: text(cfg('STR_REB_COLOR', '#008000')) } }));
    });
    var delivery = flag('SC_DELMODE_ENABLED');
    if (order.shipping && (delivery || order.shipping.price > 0)) {
      var shipping = order.shipping.price === 0 && order.shipping.full > 0
        ? QXSC.lines(cfg('STR_DM_OFFERED', '')) : QXSC.money(order.shipping.price);
      rows.push(totalRow([QXSC.lines(cfg('STR_PREF_DM', '')), order.shipping.name ? ' ' + order.shipping.name : ''],
        shipping, { class: 'qxsc-shipping' }));
    }
    order.taxes.forEach(function (t) {
      if (order.taxIncluded) {
        if (!flag('SC_TTCMODE_HIDETAXFOOT'))
          rows.push(totalRow(QXSC.lines(QXSC.fill(cfg('STR_TAXINC_PREFIX', ''),
            { TAX_LBL: t.label, TAX_VAL: QXSC.money(t.amount) })), '', { class: 'qxsc-tax' }));
      } else {
        rows.push(totalRow(t.label, QXSC.money(t.amount), { class: 'qxsc-tax' }));
      }
    });
    rows.push(totalRow(QXSC.lines(cfg('STR_TOTALTTC', '')), QXSC.money(order.total),
      { class: 'qxsc-total-row' }));
    var note = null;
    if (delivery && !order.shipping)
      note = QXSC.el('p', { class: 'qxsc-note' }, QXSC.lines(cfg('STR_EX_DM', '')));
    return QXSC.el('div', { class: 'qxsc-totals' },
      QXSC.el('table', { class: 'table qxsc-totals-table' }, QXSC.el('tbody', null, rows)), note);
  }

  function backButton() {
    var label = window.QXSC_CHECKOUT && window.QXSC_CHECKOUT.CO_STR_BACKTOSHOP
      ? window.QXSC_CHECKOUT.CO_STR_BACKTOSHOP : '\u2190';
    return QXSC.el('p', { class: 'qxsc-back' }, QXSC.el('button', {
      type: 'button', class: 'btn qxsc-continue', on: { click: function () { QXSC.backToShop(); } }
    }, QXSC.lines(label)));
  }
})();
