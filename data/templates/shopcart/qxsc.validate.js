// The last step of the checkout: the order's summary, the order sent to the shop's order
// service, and the printable order. The order carries what was chosen (products, quantities,
// the customer's fields, the delivery and payment modes, the coupon typed) and never a price:
// the order service works the amounts out again from its own copy of the shop.

var QXSC = QXSC || {};

var QXSC_VALIDATE = {
  VO_MERCHANT_LANG: %VO_MERCHANT_LANG%,
  VO_VALIDATE_METHOD: %VO_VALIDATE_METHOD%,
  VO_SHOW_ERRORS: %VO_SHOW_ERRORS%,
  VO_CUSTFIELDS_TITLE: %VO_CUSTFIELDS_TITLE%,
  VO_CUSTFIELDS_SHOWN: %VO_CUSTFIELDS_SHOWN%,
  VO_STR_MAIL_VENDOR_SUBJECT: %VO_STR_MAIL_VENDOR_SUBJECT%,
  VO_STR_UON: %VO_STR_UON%,
  VO_STR_DATE: %VO_STR_DATE%,
  VO_STR_EMAIL: %VO_STR_EMAIL%,
  VO_STR_PHONE: %VO_STR_PHONE%,
  VO_STR_PRINTORDER: %VO_STR_PRINTORDER%,
  VO_STR_PRINTINST: %VO_STR_PRINTINST%,
  VO_STR_THANKS: %VO_STR_THANKS%,
  VO_STR_MAIL_THK_SUBJECT: %VO_STR_MAIL_THK_SUBJECT%,
  VO_STR_MAIL_ORDER_ANCHOR: %VO_STR_MAIL_ORDER_ANCHOR%,
  VO_STR_BACKTOSHOP: %VO_STR_BACKTOSHOP%,
  VO_PAYNOW_PMINST: %VO_PAYNOW_PMINST%,
  VO_ERR_MSG: %VO_ERR_MSG%,
  DIR_RTL: %DIR_RTL%,
  TA_LEFT: %TA_LEFT%,
  TA_RIGHT: %TA_RIGHT%,
  FBPIXEL_EVENT_ACTIVATED: %FBPIXEL_EVENT_ACTIVATED%,
  GA_EVENT_ACTIVATED: %GA_EVENT_ACTIVATED%,
  VO_PRINT_TITLE: %VO_PRINT_TITLE%,
  VO_PRINT_HEADER: %VO_PRINT_HEADER%,
  VO_PRINT_FOOTER: %VO_PRINT_FOOTER%,
  VO_ORDER_LOGO: %VO_ORDER_LOGO%,
  VO_ORDER_INTRO: %VO_ORDER_INTRO%,
  VO_ORDER_INTRO_ALIGN: %VO_ORDER_INTRO_ALIGN%,
  URL_O2MSCRIPT: %URL_O2MSCRIPT%,
  MERCHANT_EMAIL: %MERCHANT_EMAIL%,
  VO_CTR: %VO_CTR%
};

QXSC.validate = (function () {
  var S = function () {
    return QXSC_VALIDATE;
  };
  // The marks that the printable order's own texts may hold.
  var LINE_BREAK = '{br}';
  var RULE = '{hr}';

  var text = QXSC.text;

  function cart(name, fallback) {
    var all = typeof QXSC_CART !== 'undefined' ? QXSC_CART : null;
    return all && all[name] !== undefined ? all[name] : fallback;
  }

  var state = QXSC.checkoutState;

  function align(value, fallback) {
    var word = text(value).toLowerCase();
    return ['left', 'right', 'center', 'justify'].indexOf(word) >= 0 ? word : fallback;
  }

  function rtl() {
    return /rtl/.test(text(S().DIR_RTL));
  }

  function end() {
    return align(S().TA_RIGHT, rtl() ? 'left' : 'right');
  }

  // A text with line breaks and rules ("<br>", "<hr>" and their unfilled marks) as elements,
  // everything else as text.
  function marked(value) {
    var fragment = document.createDocumentFragment();
    var pieces = text(value).split(/<hr\s*\/?>|\{hr\}/i);
    for (var i = 0; i < pieces.length; i++) {
      if (i > 0) {
        fragment.appendChild(document.createElement('hr'));
      }
      fragment.appendChild(QXSC.lines(pieces[i].split(LINE_BREAK).join('<br>')));
    }
    return fragment;
  }

  function money(value) {
    return QXSC.money(value);
  }

  function amountRow(label, amount, kind) {
    var el = QXSC.el;
    return el('tr', { class: 'qxsc-vo-' + kind },
      el('td', { colspan: '3' }, text(label)),
      el('td', { style: { 'text-align': end() } }, money(amount)));
  }

  function linesTable(order) {
    var el = QXSC.el;
    var rows = [];
    var lines = order && order.lines ? order.lines : [];
    for (var i = 0; i < lines.length; i++) {
      var line = lines[i];
      rows.push(el('tr', { class: 'qxsc-vo-line' },
        el('td', null, text(line.title), line.label ? el('div', { class: 'qxsc-vo-variant' },
            text(line.label)) : null,
          line.ref && cart('SC_DISPLAY_REFERENCES', true) ? el('div', { class: 'qxsc-vo-ref' },
              text(line.ref)) : null),
        el('td', { style: { 'text-align': 'center' } }, String(line.qty)),
        el('td', { style: { 'text-align': end() } }, money(line.unit)),
        el('td', { style: { 'text-align': end() } }, money(line.total))));
    }
    var rebates = order && order.rebates ? order.rebates : [];
    for (var r = 0; r < rebates.length; r++) {
      rows.push(amountRow(rebates[r].label, -Math.abs(Number(rebates[r].amount) || 0), 'rebate'));
    }
    if (order && order.shipping) {
      rows.push(amountRow(order.shipping.name, order.shipping.price, 'shipping'));
    }
    var taxes = order && order.taxes ? order.taxes : [];
    for (var t = 0; t < taxes.length; t++) {
      rows.push(amountRow(taxes[t].label, taxes[t].amount, 'tax'));
    }
    rows.push(amountRow(cart('STR_TOTALTTC', ''), order ? order.total : 0, 'total'));
    return el('table', { class: 'qxsc-vo-lines table' }, el('tbody', null, rows));
  }

  // The customer's answers: the address fields, then the merchant's own fields when the shop
  // shows them.
  function customerBlock(values) {
    var el = QXSC.el;
    var fields = QXSC.custform && QXSC.custform.fields ? QXSC.custform.fields() : [];
    var own = [];
    var custom = [];
    for (var i = 0; i < fields.length; i++) {
      var f = fields[i];
      var value = text(values[f.id]);
      if (f.type === 4 || f.hidden || value === '') {
        continue;
      }
      if (f.type === 10 && QXSC.country) {
        var country = QXSC.country(value);
        value = country ? country.name : value;
      }
      var item = el('div', { class: 'qxsc-vo-field', 'data-field': f.id },
        el('span', { class: 'qxsc-vo-flabel' }, f.label.replace(/:\s*$/, '') || f.name), ': ',
        el('span', { class: 'qxsc-vo-fvalue' }, value.split('|').join(', ')));
      (f.standard ? own : custom).push(item);
    }
    var block = el('div', { class: 'qxsc-vo-customer' }, own);
    if (custom.length && S().VO_CUSTFIELDS_SHOWN) {
      block.appendChild(el('h4', null, text(S().VO_CUSTFIELDS_TITLE)));
      block.appendChild(el('div', null, custom));
    }
    return block;
  }

  function choices(order, stored) {
    var el = QXSC.el;
    var parts = [];
    if (order && order.shipping && cart('SC_DELMODE_ENABLED', true) !== false) {
      parts.push(el('div', { class: 'qxsc-vo-delmode' }, text(order.shipping.name)));
    }
    if (stored.pm && QXSC.paymodes) {
      var modes = QXSC.paymodes(stored);
      for (var i = 0; i < modes.length; i++) {
        if (modes[i].id === stored.pm) {
          parts.push(el('div', { class: 'qxsc-vo-paymode' },
              QXSC.rich(text(modes[i].description))));
        }
      }
    }
    return el('div', { class: 'qxsc-vo-choices' }, parts);
  }

  // The summary of the order under way: the intro, the lines and amounts, the customer and the
  // modes chosen.
  function summary(container, order) {
    var el = QXSC.el;
    var stored = state();
    container.textContent = '';
    container.appendChild(el('div', { class: 'qxsc-vo-summary', dir: rtl() ? 'rtl' : null },
      S().VO_ORDER_INTRO ? el('div', {
        class: 'qxsc-vo-intro',
        style: { 'text-align': align(S().VO_ORDER_INTRO_ALIGN, 'center') }
      }, marked(S().VO_ORDER_INTRO)) : null,
      linesTable(order),
      customerBlock(stored.cust || {}),
      choices(order, stored)));
  }

  // The order number: the date and time, then four random letters.
  function orderNumber(now) {
    var two = function (n) {
      return (n < 10 ? '0' : '') + n;
    };
    var letters = '';
    var random = new Uint8Array(4);
    if (typeof crypto !== 'undefined' && crypto.getRandomValues) {
      crypto.getRandomValues(random);
    } else {
      for (var r = 0; r < 4; r++) {
        random[r] = Math.floor(Math.random() * 256);
      }
    }
    for (var i = 0; i < 4; i++) {
      letters += String.fromCharCode(65 + (random[i] % 26));
    }
    return String(now.getFullYear()) + two(now.getMonth() + 1) + two(now.getDate()) + '-' +
      two(now.getHours()) + two(now.getMinutes()) + two(now.getSeconds()) + '-' + letters;
  }

  // The fields of the order request, from the cart and the checkout under way.
  function request() {
    var stored = state();
    var lines = QXSC.cart.lines().map(function (line) {
      var message = QXSC.cart.message ? QXSC.cart.message(line.puid, line.key) : '';
      return { p: text(line.puid), v: text(line.key), q: line.qty, m: text(message) };
    });
    return {
      ctr: text(S().VO_CTR),
      oid: orderNumber(new Date()),
      lang: text(cart('SC_LANG', '')),
      lines: JSON.stringify(lines),
      cust: JSON.stringify(stored.cust || {}),
      country: text(stored.country),
      state: text(stored.state),
      dm: text(stored.dm),
      dz: stored.dz === undefined || stored.dz === null ? '' : text(stored.dz),
      pm: text(stored.pm),
      cpn: text(stored.cpn)
    };
  }

  // The order is taken: what the payment page and the printable order need is kept, the cart
  // and the checkout under way end.
  function finish(fields, oid, done) {
    var stored = state();
    var order = QXSC.order(stored);
    QXSC.store.setJSON('last', {
      oid: oid,
      total: order ? order.total : 0,
      currency: text(cart('SC_CURRENCY_CODE', '')),
      pm: fields.pm,
      order: { order: order, cust: stored.cust || {}, pm: fields.pm, oid: oid, date: Date.now() }
    });
    if (QXSC.track) {
      QXSC.track('Purchase', {
        fb: S().FBPIXEL_EVENT_ACTIVATED,
        ga: S().GA_EVENT_ACTIVATED,
        value: order ? order.total : 0,
        oid: oid
      });
    }
    QXSC.cart.clear();
    QXSC.store.remove('order');
    done({ ok: true, oid: oid });
  }

  function deliver(fields, done) {
    if (cart('SC_LOCAL_PREVIEW', false) === true) {
      // A preview on the author's machine has no order service: the thanks page shows as after
      // a real order.
      finish(fields, fields.oid, done);
      return;
    }
    var address = QXSC.sameOrigin(text(S().URL_O2MSCRIPT));
    if (!address || typeof fetch !== 'function') {
      done({ ok: false, error: 'origin' });
      return;
    }
    fetch(address, {
      method: 'POST',
      credentials: 'same-origin',
      headers: { 'Content-Type': 'application/x-www-form-urlencoded;charset=UTF-8' },
      body: new URLSearchParams(fields).toString()
    }).then(function (answer) {
      return answer.ok ? answer.json() : { ok: false };
    }).then(function (answer) {
      if (answer && answer.ok === true) {
        finish(fields, text(answer.oid) || fields.oid, done);
      } else {
        done({ ok: false, error: answer ? text(answer.error) : '' });
      }
    }).catch(function () {
      done({ ok: false, error: 'network' });
    });
  }

  // Sends the order; done receives {ok, oid} or {ok: false, error}.
  function send(done) {
    var fields = request();
    var sent = false;
#PREVIEW_ALERT_START#
    sent = true;
    deliver(fields, done);
#PREVIEW_ALERT_END#
    if (!sent) {
      // The design view never sends an order: it shows the thanks page alone.
      done({ ok: true, oid: fields.oid });
    }
  }

  function picture(name) {
    var holder = document.querySelector('script[src*="qxsc.validate"]');
    var base = holder ? holder.getAttribute('src').replace(/[^/]*$/, '') : '_qxsc/';
    return base + encodeURIComponent(name);
  }

  // The printable order of the last order (or of the order under way), printed on its own.
  function print(saved) {
    var el = QXSC.el;
    saved = saved || { order: QXSC.order(state()), cust: state().cust || {}, pm: state().pm,
        oid: '', date: Date.now() };
    var old = document.getElementById('qxsc_print');
    if (old) {
      old.parentNode.removeChild(old);
    }
    var logo = text(S().VO_ORDER_LOGO);
    var head = text(S().VO_PRINT_TITLE);
    if (S().VO_PRINT_HEADER) {
      head += (head ? LINE_BREAK : '') + text(S().VO_PRINT_HEADER);
    }
    var cust = saved.cust || {};
    // The footer comes with its own rule; one is drawn when it has none.
    var footer = text(S().VO_PRINT_FOOTER);
    if (!/^(<hr\s*\/?>|\{hr\})/i.test(footer)) {
      footer = RULE + footer;
    }
    var sheet = el('div', { id: 'qxsc_print', class: 'qxsc-print', dir: rtl() ? 'rtl' : null },
      el('style', null, '@media print{body>*:not(#qxsc_print){display:none!important}}' +
        '@media screen{#qxsc_print{display:none}}'),
      logo ? el('img', { src: picture(logo), alt: '', class: 'qxsc-print-logo' }) : null,
      el('div', { class: 'qxsc-print-head', style: { 'text-align': align(S().TA_LEFT, 'left') } },
          marked(head)),
      el('div', { class: 'qxsc-print-oid' }, text(S().VO_STR_UON), ' ', text(saved.oid)),
      el('div', { class: 'qxsc-print-date' }, text(S().VO_STR_DATE), ' ',
        new Date(saved.date || Date.now()).toLocaleDateString(text(cart('SC_LANG',
            '')) || undefined)),
      cust.email ? el('div', null, text(S().VO_STR_EMAIL), ' ', text(cust.email)) : null,
      cust.phone ? el('div', null, text(S().VO_STR_PHONE), ' ', text(cust.phone)) : null,
      linesTable(saved.order),
      customerBlock(cust),
      S().VO_PRINT_FOOTER ? el('div', { class: 'qxsc-print-foot' }, marked(footer)) : null);
    document.body.appendChild(sheet);
    window.print()
  }

  function backToShop() {
    window.location.href='./'
  }

  // The marks of the messages about the order just taken ("{OrderID}" ...), filled from it.
  function marks() {
    var last = QXSC.store.getJSON('last', null) || {};
    var kept = last.order || {};
    var data = typeof QXSC_DATA !== 'undefined' ? QXSC_DATA : {};
    return {
      OrderID: text(last.oid),
      ClientEmail: text((kept.cust || {}).email),
      OrderTotal: QXSC.money(Number(last.total) || 0),
      OrganizationName: text(data.PM_ORG_NAME),
      OrganizationContact: text(data.PM_ORG_CONTACT),
      OrganizationAddress: text(data.PM_ORG_ADDRESS)
    };
  }

  return { summary: summary, send: send, print: print, request: request, backToShop: backToShop,
    marks: marks };
})();
