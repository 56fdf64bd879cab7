// The payment step of the checkout: the payment modes offered to the customer's country, each
// with the description its author wrote.

var QXSC = QXSC || {};

QXSC.paymode = (function () {
  var text = QXSC.text;

  var save = QXSC.saveCheckout;

  function picture(name) {
    var holder = document.querySelector('script[src*="qxsc.paymode"]');
    var base = holder ? holder.getAttribute('src').replace(/[^/]*$/, '') : '_qxsc/';
    return base + encodeURIComponent(name);
  }

  function noMode() {
    return text(typeof QXSC_CART !== 'undefined' ? QXSC_CART.STR_ERR_NOPM : '');
  }

  // Draws the modes offered to state's country as a choice; the first is chosen when none was.
  function render(container, state) {
    var el = QXSC.el;
    var modes = QXSC.paymodes(state) || [];
    container.textContent = '';
    if (!modes.length) {
      container.appendChild(el('div', { class: 'qxsc-pm-none' }, QXSC.lines(noMode())));
      return;
    }
    var chosen = null;
    for (var i = 0; i < modes.length; i++) {
      if (modes[i].id === state.pm) {
        chosen = modes[i];
      }
    }
    if (!chosen) {
      chosen = modes[0];
      save({ pm: chosen.id });
    }
    var list = el('div', { class: 'qxsc-pm-list', role: 'radiogroup' });
    modes.forEach(function (mode) {
      list.appendChild(el('label', { class: 'qxsc-pm-mode', 'data-id': text(mode.id) },
        el('input', {
          type: 'radio',
          name: 'qxsc_pm',
          value: text(mode.id),
          checked: mode === chosen,
          on: {
            change: function () {
              save({ pm: mode.id });
            }
          }
        }), ' ',
        mode.icon ? el('img', { class: 'qxsc-pm-icon', src: picture(mode.icon), alt: '' }) : null,
        el('div', { class: 'qxsc-pm-desc' }, QXSC.rich(text(mode.description)))));
    });
    container.appendChild(list);
  }

  // True when the mode stored for the checkout is offered to its country.
  function check(state) {
    var modes = QXSC.paymodes(state) || [];
    for (var i = 0; i < modes.length; i++) {
      if (modes[i].id === state.pm) {
        return true;
      }
    }
    if (QXSC.message) {
      QXSC.message(noMode(), 'error');
    }
    return false;
  }

  return { render: render, check: check };
})();
