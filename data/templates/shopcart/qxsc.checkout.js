// The shop's checkout: the stepper and the five steps (cart, order form, delivery, payment,
// summary) drawn into the checkout page. The address's hash names the step, so the browser's
// back button walks the steps; the checkout under way lives in the session's storage.

var QXSC = QXSC || {};

var QXSC_CHECKOUT = {
  CO_STEPPER_COLOR_INACTIVE: %CO_STEPPER_COLOR_INACTIVE%,
  CO_STEPPER_COLOR: %CO_STEPPER_COLOR%,
  CO_USE_ACCOUNTS: %CO_USE_ACCOUNTS%,
  CO_ACCOUNT_PAGE: %CO_ACCOUNT_PAGE%,
  CO_USE_LOG: %CO_USE_LOG%,
  CO_STR_ACCOUNT_LOGIN: %CO_STR_ACCOUNT_LOGIN%,
  CO_STR_CREATE_ACCOUNT: %CO_STR_CREATE_ACCOUNT%,
  CO_STR_REBATE_LOGIN_HINT: %CO_STR_REBATE_LOGIN_HINT%,
  CO_STR_LOGIN_HINT: %CO_STR_LOGIN_HINT%,
  CO_STEPS: [%CO_STEPS%],
  CO_STR_NEXT: %CO_STR_NEXT%,
  CO_STR_RETURN: %CO_STR_RETURN%,
  CO_STR_VALIDATE: %CO_STR_VALIDATE%,
  CO_STR_BACKTOSHOP: %CO_STR_BACKTOSHOP%,
  CO_URL_CHECKOUT: %CO_URL_CHECKOUT%
};

QXSC.checkout = (function () {
  var S = function () {
    return QXSC_CHECKOUT;
  };
  // The step on the screen, so that the hash change that follows a move draws nothing twice.
  var drawn = 0;
  var busy = false;

  function cart(name, fallback) {
    var all = typeof QXSC_CART !== 'undefined' ? QXSC_CART : null;
    return all && all[name] !== undefined ? all[name] : fallback;
  }

  var text = QXSC.text;

  var state = QXSC.checkoutState;

  var save = QXSC.saveCheckout;

  function enabled(step) {
    if (step === 3) {
      return cart('SC_DELMODE_ENABLED', true) !== false;
    }
    if (step === 4) {
      return cart('SC_PAYMODE_ENABLED', true) !== false;
    }
    return step >= 1 && step <= 5;
  }

  function following(step, by) {
    var next = step + by;
    while (next > 1 && next < 5 && !enabled(next)) {
      next += by;
    }
    return Math.max(1, Math.min(5, next));
  }

  // The row of CO_STEPS for a step: [id, title, intro, notice] (the order form's row has an
  // empty text before its notice).
  function stepRow(step) {
    var rows = S().CO_STEPS || [];
    for (var i = 0; i < rows.length; i++) {
      if (Array.isArray(rows[i]) && rows[i][0] === step) {
        return rows[i];
      }
    }
    return Array.isArray(rows[step - 1]) ? rows[step - 1] : [step, '', '', ''];
  }

  // The notice arrives wrapped in the layout markup of the generator; only its text is shown.
  function notice(row) {
    var raw = text(row[row.length - 1]);
    var wrapper = /^<div class="row-fluid"><div class="span12"[^>]*>([\s\S]*)<\/div><\/div>$/;
    var wrapped = wrapper.exec(raw);
    return wrapped ? wrapped[1] : raw;
  }

  // The stepper's layout: the steps side by side, each under a bar of its state's colour and
  // with its number in a round mark. The cart drawn in the first step leaves its own way back
  // to the shop to the checkout's buttons. Added once, before the theme's own rules.
  function checkoutStyle() {
    if (document.getElementById('qxsc_co_style')) {
      return;
    }
    var rules = QXSC.el('style', { id: 'qxsc_co_style' },
      '.qxsc-co-stepper{display:flex;list-style:none;margin:0 0 1em;padding:0}' +
      '.qxsc-co-step{flex:1;border-top:4px solid;padding:.4em .3em 0;margin:0 2px}' +
      '.qxsc-co-bullet{display:inline-block;min-width:1.6em;height:1.6em;line-height:1.6em;' +
      'border-radius:.8em;color:#fff;text-align:center;margin:0 .3em}' +
      '#div_co .qxsc-back{display:none}');
    var head = document.head || document.getElementsByTagName('head')[0];
    if (head) {
      head.insertBefore(rules, head.firstChild);
    }
  }

  function stepper(current) {
    var el = QXSC.el;
    checkoutStyle();
    var items = [];
    for (var step = 1; step <= 5; step++) {
      if (!enabled(step)) {
        continue;
      }
      var done = step <= current;
      var color = done ? S().CO_STEPPER_COLOR : S().CO_STEPPER_COLOR_INACTIVE;
      items.push(el('li', {
        class: done ? 'qxsc-co-step qxsc-co-done' : 'qxsc-co-step',
        'data-step': String(step),
        'aria-current': step === current ? 'step' : null,
        style: { 'border-top-color': text(color), 'color': step === current ? text(color) : null }
      }, el('span', { class: 'qxsc-co-bullet', style: { 'background-color': text(color) } },
          String(items.length + 1)),
      ' ', el('span', { class: 'qxsc-co-title' }, text(stepRow(step)[1]))));
    }
    return el('ol', { class: 'qxsc-co-stepper' }, items);
  }

  function account() {
    var el = QXSC.el;
    if (!S().CO_USE_ACCOUNTS) {
      return null;
    }
    var page = text(S().CO_ACCOUNT_PAGE);
    var local = /^javascript:alert\('([\s\S]*)'\)$/.exec(page);
    var link = el('a', {
      class: 'qxsc-co-login',
      href: local ? '#' : page,
      on: local ? {
        click: function (event) {
          event.preventDefault();
          // The message for a site that runs on the author's machine, shown as text.
          var message = local[1];
          try {
            message = JSON.parse('"' + local[1] + '"');
          } catch (ignored) {
            // Shown as it stands.
          }
          window.alert(message);
        }
      } : null
    }, text(S().CO_STR_ACCOUNT_LOGIN));
    return el('div', { class: 'qxsc-co-account' }, text(S().CO_STR_LOGIN_HINT), ' ', link);
  }

  function cartProblems() {
    if (!QXSC.cart || QXSC.cart.count() <= 0) {
      return [text(cart('STR_SC_EMPTY', ''))];
    }
    var order = QXSC.order(state());
    return order && order.errors ? order.errors : [];
  }

  function showProblems(box, problems) {
    box.textContent = '';
    for (var i = 0; i < problems.length; i++) {
      box.appendChild(QXSC.el('div', { class: 'qxsc-co-problem' }, QXSC.lines(text(problems[i]))));
    }
    if (problems.length && QXSC.message) {
      QXSC.message(problems.join('<br>'), 'error');
    }
  }

  // The delivery country of the checkout: the order form's, else the shop's own.
  function destination(values) {
    if (QXSC.custform && QXSC.custform.destination) {
      return QXSC.custform.destination(values);
    }
    return { country: text(cart('SC_SHOP_COUNTRY', '')).substring(0, 2), state: '' };
  }

  // Checks the step on the screen; false keeps the customer on it.
  function checkStep(step, body, problems) {
    if (step === 1) {
      var found = cartProblems();
      showProblems(problems, found);
      return found.length === 0;
    }
    if (step === 2) {
      if (!QXSC.custform.check(body)) {
        return false;
      }
      var values = QXSC.custform.read(body);
      var where = destination(values);
      var order = state();
      var changes = { cust: values, country: where.country, state: where.state };
      if (order.country !== where.country) {
        // Another country offers other delivery and payment modes.
        changes.dm = '';
        changes.dz = '';
        changes.pm = '';
      }
      save(changes);
      return true;
    }
    if (step === 3) {
      return QXSC.delmode.check(state());
    }
    if (step === 4) {
      return QXSC.paymode.check(state());
    }
    return true;
  }

  function reached() {
    var step = parseInt(state().step, 10);
    return step >= 1 && step <= 5 ? step : 1;
  }

  function button(label, kind, action) {
    return QXSC.el('button', { type: 'button', class: 'btn qxsc-co-' + kind,
        on: { click: action } }, text(label));
  }

  function draw(step) {
    var el = QXSC.el;
    var box = document.getElementById('div_co');
    if (!box) {
      return;
    }
    var row = stepRow(step);
    var body = el('div', { class: 'qxsc-co-body' });
    var problems = el('div', { class: 'qxsc-co-problems', role: 'alert' });
    var buttons = el('div', { class: 'qxsc-co-buttons' });
    var rtl = typeof QXSC_CUSTFORM !== 'undefined' && QXSC_CUSTFORM.RTL_LANG === true;
    var page = el('div', { class: 'qxsc-co', 'data-step': String(step), dir: rtl ? 'rtl' : null },
      stepper(step),
      el('div', { class: 'qxsc-co-notice' }, QXSC.lines(notice(row))),
      el('h2', { class: 'qxsc-co-heading' }, text(row[1])),
      el('div', { class: 'qxsc-co-intro' }, QXSC.lines(text(row[2]))),
      step === 2 ? account() : null,
      problems, body, buttons);
    box.textContent = '';
    box.appendChild(page);
    drawn = step;

    var order = state();
    if (step === 1) {
      QXSC.renderCart(body, true);
      buttons.appendChild(button(S().CO_STR_BACKTOSHOP, 'backtoshop', backToShop));
    } else if (step === 2) {
      QXSC.custform.render(body, order.cust || {});
    } else if (step === 3) {
      QXSC.delmode.render(body, order);
    } else if (step === 4) {
      QXSC.paymode.render(body, order);
    } else {
      QXSC.validate.summary(body, QXSC.order(order));
    }
    if (step > 1) {
      buttons.appendChild(button(S().CO_STR_RETURN, 'return', back));
    }
    if (step < 5) {
      buttons.appendChild(button(S().CO_STR_NEXT, 'next', next));
    } else {
      buttons.appendChild(button(S().CO_STR_VALIDATE, 'validate', function () {
        order = state();
        var found = cartProblems();
        if (found.length) {
          showProblems(problems, found);
          return;
        }
        if (busy) {
          return;
        }
        busy = true;
        this.disabled = true;
        var pressed = this;
        QXSC.validate.send(function (answer) {
          busy = false;
          pressed.disabled = false;
          if (answer && answer.ok) {
            thanks(answer);
          } else {
            showProblems(problems, [text(QXSC_VALIDATE.VO_ERR_MSG)]);
          }
        });
      }));
    }
    if (S().CO_USE_LOG && step === 1 && QXSC.track && QXSC.cart.count() > 0) {
      // The order script carries the shop's tracking switches on the checkout page.
      var V = typeof QXSC_VALIDATE !== 'undefined' ? QXSC_VALIDATE : {};
      QXSC.track('InitiateCheckout', { fb: V.FBPIXEL_EVENT_ACTIVATED === true,
          ga: V.GA_EVENT_ACTIVATED === true });
    }
  }

  function go(step) {
    save({ step: Math.max(reached(), step) });
    draw(step);
    var hash = '#' + step;
    if (window.location.hash !== hash) {
      window.location.hash = hash;
    }
  }

  // The thanks view after the order was taken: the payment part, printing, the way back.
  function thanks(answer) {
    var el = QXSC.el;
    var box = document.getElementById('div_co');
    if (!box) {
      return;
    }
    var V = QXSC_VALIDATE;
    var payment = el('div', { class: 'qxsc-co-payment' });
    var page = el('div', { class: 'qxsc-co qxsc-co-thanks' },
      stepper(6),
      el('div', { class: 'qxsc-co-thanksmsg' },
        QXSC.lines(QXSC.fill(text(V.VO_STR_THANKS), QXSC.validate.marks()))),
      el('div', { class: 'qxsc-co-oid' }, text(V.VO_STR_UON), ' ', el('strong', null,
          text(answer.oid))),
      payment,
      el('div', { class: 'qxsc-co-buttons' },
        button(V.VO_STR_PRINTORDER, 'print', function () {
          QXSC.validate.print(QXSC.store.getJSON('last', {}).order || null);
        }),
        button(V.VO_STR_BACKTOSHOP, 'backtoshop', QXSC.validate.backToShop)));
    box.textContent = '';
    box.appendChild(page);
    drawn = 6;
    QXSC.paywith.show(payment);
  }

  // Shows the step that the hash names ("#1" ... "#5"); a step not reached yet shows the last
  // step reached, a skipped step the next one.
  function show(hash) {
    var step = parseInt(text(hash).replace(/^#/, ''), 10);
    if (!(step >= 1 && step <= 5)) {
      step = 1;
    }
    if (!enabled(step)) {
      step = following(step, 1);
    }
    if (QXSC.cart && QXSC.cart.count() <= 0) {
      step = 1;
    }
    step = Math.min(step, reached());
    var box = document.getElementById('div_co');
    if (step === drawn && box && box.querySelector('.qxsc-co[data-step="' + step + '"]')) {
      return;
    }
    draw(step);
  }

  function current() {
    return drawn >= 1 && drawn <= 5 ? drawn : 1;
  }

  function next() {
    var step = current();
    var box = document.getElementById('div_co');
    var body = box ? box.querySelector('.qxsc-co-body') : null;
    var problems = box ? box.querySelector('.qxsc-co-problems') : null;
    if (!body || !checkStep(step, body, problems || document.createElement('div'))) {
      return false;
    }
    go(following(step, 1));
    return true;
  }

  function back() {
    var step = current();
    if (step === 2 && QXSC.custform) {
      // What the customer typed stays for the return to the form.
      var box = document.getElementById('div_co');
      var body = box && box.querySelector('.qxsc-co-body');
      if (body) {
        save({ cust: QXSC.custform.read(body) });
      }
    }
    go(following(step, -1));
  }

  function backToShop() {
    javascript:history.go(-1)
  }

  return { show: show, next: next, back: back, backToShop: backToShop, state: state, save: save };
})();
