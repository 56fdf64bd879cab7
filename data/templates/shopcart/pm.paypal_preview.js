// PayPal button of the shop's checkout in the preview: it looks like the published one but takes
// no payment. The site build puts the mode's settings in front of this text.

function sc_paypal(divid) {
  var scope = typeof window !== 'undefined' ? window : this;
  var text = scope && scope.PW_PAYPAL_BUTTON_TEXT ? String(scope.PW_PAYPAL_BUTTON_TEXT) : 'PayPal';
  var button = document.createElement('button');
  button.type = 'button';
  button.className = 'btn btn-primary sc-paypal';
  button.textContent = text;
  button.onclick = function () {
    alert('PayPal: preview, no payment is made.');
  };
  var holder = divid ? document.getElementById(divid) : null;
  if (holder) {
    holder.innerHTML = '';
    holder.appendChild(button);
  }
  return button.outerHTML;
}
