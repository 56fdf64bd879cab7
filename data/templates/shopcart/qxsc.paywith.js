// The payment part of the page that thanks the customer: the chosen payment mode's own script
// draws its button or its details, and asks here what the order is and when it is done.

var QXSC = QXSC || {};

var QXSC_PAYWITH = {
  PW_LANGUAGECODE: %PW_LANGUAGECODE%,
  PW_ORDERLABEL: %PW_ORDERLABEL%
};

QXSC.paywith = (function () {
  var text = QXSC.text;

  function last() {
    var stored = QXSC.store.getJSON('last', null);
    return stored && typeof stored === 'object' ? stored : {};
  }

  function mode(id) {
    var data = typeof QXSC_DATA !== 'undefined' ? QXSC_DATA : {};
    var rows = data.SC_PAYMODES || [];
    for (var i = 0; i < rows.length; i++) {
      if (Array.isArray(rows[i]) && rows[i][0] === id) {
        return rows[i];
      }
    }
    return null;
  }

  // Draws the chosen mode's part: its instructions and what its script draws into a div of
  // its own. The mode's function is found by its name, never by running a text. A mode of the
  // merchant's own brings the form and script its payment provider gave the merchant, pasted in
  // the shop's settings: that code is the mode's part of the page, as the merchant's own page
  // code is anywhere else on the site.
  function show(container) {
    var el = QXSC.el;
    var order = last();
    var row = order.pm ? mode(order.pm) : null;
    container.textContent = '';
    if (!row) {
      return;
    }
    var holder = 'qxsc_pw_' + text(row[0]).replace(/[^A-Za-z0-9_]/g, '');
    var V = typeof QXSC_VALIDATE !== 'undefined' ? QXSC_VALIDATE : {};
    var instructions = text(row[7]);
    container.appendChild(el('div', { class: 'qxsc-pw', 'data-pm': text(row[0]) },
      V.VO_PAYNOW_PMINST ? el('div', { class: 'qxsc-pw-hint' },
          QXSC.lines(QXSC.fill(text(V.VO_PAYNOW_PMINST), QXSC.validate.marks()))) : null,
      instructions ? el('div', { class: 'qxsc-pw-instructions' }, QXSC.rich(instructions)) : null,
      el('div', { id: holder, class: 'qxsc-pw-mode' })));
    var own = text(row[8]);
    var target = document.getElementById(holder);
    if (own && target) {
      try {
        // A fragment made by a range runs its scripts once it is in the page.
        target.appendChild(document.createRange().createContextualFragment(own));
      } catch (ignored) {
        // A broken paste leaves the order taken and its instructions shown.
      }
    }
    var callback = text(row[4]);
    // Only a payment script's own drawing function ("sc_..."), never another global.
    var draw = /^sc_[A-Za-z0-9_]+$/.test(callback) ? window[callback] : null;
    if (typeof draw === 'function') {
      try {
        draw(holder);
      } catch (ignored) {
        // A payment script that fails leaves the order taken and its instructions shown.
      }
    }
  }

  // What the payment scripts need to know of the last order.
  function info() {
    var order = last();
    var decimals = typeof QXSC_CART !== 'undefined' ? Number(QXSC_CART.SC_LOCAL_CURRDEC) : 2;
    var total = Number(order.total) || 0;
    return {
      id: text(order.oid),
      label: text(QXSC_PAYWITH.PW_ORDERLABEL) + ' ' + text(order.oid),
      total: total.toFixed(decimals >= 0 && decimals <= 6 ? decimals : 2),
      currency: text(order.currency),
      lang: text(QXSC_PAYWITH.PW_LANGUAGECODE)
    };
  }

  // The customer confirmed the payment part: the checkout ends.
  function confirm() {
    if (QXSC.cart) {
      QXSC.cart.clear();
    }
    QXSC.store.remove('order');
    var box = document.getElementById('div_co');
    var V = typeof QXSC_VALIDATE !== 'undefined' ? QXSC_VALIDATE : {};
    if (box) {
      var payment = box.querySelector('.qxsc-co-payment');
      if (payment) {
        payment.textContent = '';
        payment.appendChild(QXSC.el('div', { class: 'qxsc-pw-done' },
            QXSC.lines(QXSC.fill(text(V.VO_STR_THANKS), QXSC.validate.marks()))));
      }
    }
    return true;
  }

  return { show: show, info: info, confirm: confirm };
})();

function sc_order_info() {
  return QXSC.paywith.info();
}

function sc_order_confirm() {
  return QXSC.paywith.confirm();
}
